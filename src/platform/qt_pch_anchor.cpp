// The one source of the target that builds the Qt-using libraries' shared precompiled header.
