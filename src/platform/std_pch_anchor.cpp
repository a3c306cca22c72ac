// The one source of the target that builds the other libraries' shared precompiled header.
