// Macros that turn one field list per record into its field table, its field ids and its
// read/write accessors, so each layout is written exactly once.
//
// A record's list is a macro taking two macros, X and XN, with one entry per field:
//   X(name, offset, width, count, Kind, FORM, at_most)
//   XN(name, offset, width, count, Kind, FORM, at_most, readName, writeName)
// width is one element's width, count the number of elements, Kind a platform::FieldKind,
// at_most a read limit in bytes for texts (0: the whole field). X names the accessors
// read<name>/write<name>; XN gives other names. FORM chooses the accessors:
//   TEXT  std::string / std::string_view       FLAG  bool        BYTE  std::uint8_t
//   SBYTE std::int8_t                          NUM8  std::int16_t (stored as its low byte)
//   I16 std::int16_t   U16 std::uint16_t   I32 std::int32_t   F32 float   F64 double
//   CHARS const char* (zero-terminated 8-bit text inside the image)
//   a leading I (ITEXT, IFLAG, ...) takes a 0-based element index first;
//   NONE  no accessors (the bytes are carried unchanged);
//   SPECIAL  accessors written by hand in the record class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/binary/record_image.h"

// Field ids and table entries.
#define SHARED_FIELD_ID(name, ...) name,
#define SHARED_FIELD_ID_N(name, ...) name,
#define SHARED_FIELD_ENTRY(name, offset, width, count, kind, form, at_most)                                  \
    platform::BinaryField{#name, offset, width, platform::FieldKind::kind, count},
#define SHARED_FIELD_ENTRY_N(name, offset, width, count, kind, form, at_most, r, w)                          \
    SHARED_FIELD_ENTRY(name, offset, width, count, kind, form, at_most)

// Declarations inside a record class.
#define SHARED_DECLARE(name, offset, width, count, kind, form, at_most)                                      \
    SHARED_DECL_##form(read##name, write##name)
#define SHARED_DECLARE_N(name, offset, width, count, kind, form, at_most, r, w) SHARED_DECL_##form(r, w)

#define SHARED_DECL_TEXT(r, w)                                                                               \
    std::string r() const;                                                                                   \
    void w(std::string_view value);
#define SHARED_DECL_ITEXT(r, w)                                                                              \
    std::string r(int index) const;                                                                          \
    void w(int index, std::string_view value);
#define SHARED_DECL_CHARS(r, w)                                                                              \
    const char* r() const;                                                                                   \
    void w(const char* value);
#define SHARED_DECL_ICHARS(r, w)                                                                             \
    const char* r(int index) const;                                                                          \
    void w(int index, const char* value);
#define SHARED_DECL_SCALAR(r, w, T)                                                                          \
    T r() const;                                                                                             \
    void w(T value);
#define SHARED_DECL_ISCALAR(r, w, T)                                                                         \
    T r(int index) const;                                                                                    \
    void w(int index, T value);
#define SHARED_DECL_FLAG(r, w) SHARED_DECL_SCALAR(r, w, bool)
#define SHARED_DECL_IFLAG(r, w) SHARED_DECL_ISCALAR(r, w, bool)
#define SHARED_DECL_BYTE(r, w) SHARED_DECL_SCALAR(r, w, std::uint8_t)
#define SHARED_DECL_IBYTE(r, w) SHARED_DECL_ISCALAR(r, w, std::uint8_t)
#define SHARED_DECL_SBYTE(r, w) SHARED_DECL_SCALAR(r, w, std::int8_t)
#define SHARED_DECL_ISBYTE(r, w) SHARED_DECL_ISCALAR(r, w, std::int8_t)
#define SHARED_DECL_NUM8(r, w) SHARED_DECL_SCALAR(r, w, std::int16_t)
#define SHARED_DECL_INUM8(r, w) SHARED_DECL_ISCALAR(r, w, std::int16_t)
#define SHARED_DECL_I16(r, w) SHARED_DECL_SCALAR(r, w, std::int16_t)
#define SHARED_DECL_II16(r, w) SHARED_DECL_ISCALAR(r, w, std::int16_t)
#define SHARED_DECL_U16(r, w) SHARED_DECL_SCALAR(r, w, std::uint16_t)
#define SHARED_DECL_I32(r, w) SHARED_DECL_SCALAR(r, w, std::int32_t)
#define SHARED_DECL_II32(r, w) SHARED_DECL_ISCALAR(r, w, std::int32_t)
#define SHARED_DECL_F32(r, w) SHARED_DECL_SCALAR(r, w, float)
#define SHARED_DECL_IF32(r, w) SHARED_DECL_ISCALAR(r, w, float)
#define SHARED_DECL_F64(r, w) SHARED_DECL_SCALAR(r, w, double)
#define SHARED_DECL_NONE(r, w)
#define SHARED_DECL_SPECIAL(r, w)

// Definitions in the record's source file. FIELD(name) must name the field's BinaryField
// (the source file defines it over its layout).
#define SHARED_DEFINE(C, name, offset, width, count, kind, form, at_most)                                    \
    SHARED_DEF_##form(C, name, at_most, read##name, write##name)
#define SHARED_DEFINE_N(C, name, offset, width, count, kind, form, at_most, r, w)                            \
    SHARED_DEF_##form(C, name, at_most, r, w)

#define SHARED_DEF_TEXT(C, name, at_most, r, w)                                                              \
    std::string C::r() const {                                                                               \
        return get_text(FIELD(name), 0, at_most);                                                            \
    }                                                                                                        \
    void C::w(std::string_view value) {                                                                      \
        put_text(FIELD(name), 0, value);                                                                     \
    }
#define SHARED_DEF_ITEXT(C, name, at_most, r, w)                                                             \
    std::string C::r(int index) const {                                                                      \
        return get_text(FIELD(name), index, at_most);                                                        \
    }                                                                                                        \
    void C::w(int index, std::string_view value) {                                                           \
        put_text(FIELD(name), index, value);                                                                 \
    }
#define SHARED_DEF_CHARS(C, name, at_most, r, w)                                                             \
    const char* C::r() const {                                                                               \
        return get_chars(FIELD(name), 0);                                                                    \
    }                                                                                                        \
    void C::w(const char* value) {                                                                           \
        put_chars(FIELD(name), 0, value);                                                                    \
    }
#define SHARED_DEF_ICHARS(C, name, at_most, r, w)                                                            \
    const char* C::r(int index) const {                                                                      \
        return get_chars(FIELD(name), index);                                                                \
    }                                                                                                        \
    void C::w(int index, const char* value) {                                                                \
        put_chars(FIELD(name), index, value);                                                                \
    }
#define SHARED_DEF_FLAG(C, name, at_most, r, w)                                                              \
    bool C::r() const {                                                                                      \
        return get_flag(FIELD(name), 0);                                                                     \
    }                                                                                                        \
    void C::w(bool value) {                                                                                  \
        put_flag(FIELD(name), 0, value);                                                                     \
    }
#define SHARED_DEF_IFLAG(C, name, at_most, r, w)                                                             \
    bool C::r(int index) const {                                                                             \
        return get_flag(FIELD(name), index);                                                                 \
    }                                                                                                        \
    void C::w(int index, bool value) {                                                                       \
        put_flag(FIELD(name), index, value);                                                                 \
    }
#define SHARED_DEF_INT(C, name, r, w, T)                                                                     \
    T C::r() const {                                                                                         \
        return static_cast<T>(get_int(FIELD(name), 0));                                                      \
    }                                                                                                        \
    void C::w(T value) {                                                                                     \
        put_int(FIELD(name), 0, value);                                                                      \
    }
#define SHARED_DEF_IINT(C, name, r, w, T)                                                                    \
    T C::r(int index) const {                                                                                \
        return static_cast<T>(get_int(FIELD(name), index));                                                  \
    }                                                                                                        \
    void C::w(int index, T value) {                                                                          \
        put_int(FIELD(name), index, value);                                                                  \
    }
#define SHARED_DEF_REAL(C, name, r, w, T)                                                                    \
    T C::r() const {                                                                                         \
        return static_cast<T>(get_real(FIELD(name), 0));                                                     \
    }                                                                                                        \
    void C::w(T value) {                                                                                     \
        put_real(FIELD(name), 0, value);                                                                     \
    }
#define SHARED_DEF_IREAL(C, name, r, w, T)                                                                   \
    T C::r(int index) const {                                                                                \
        return static_cast<T>(get_real(FIELD(name), index));                                                 \
    }                                                                                                        \
    void C::w(int index, T value) {                                                                          \
        put_real(FIELD(name), index, value);                                                                 \
    }
#define SHARED_DEF_BYTE(C, name, at_most, r, w) SHARED_DEF_INT(C, name, r, w, std::uint8_t)
#define SHARED_DEF_IBYTE(C, name, at_most, r, w) SHARED_DEF_IINT(C, name, r, w, std::uint8_t)
#define SHARED_DEF_SBYTE(C, name, at_most, r, w) SHARED_DEF_INT(C, name, r, w, std::int8_t)
#define SHARED_DEF_ISBYTE(C, name, at_most, r, w) SHARED_DEF_IINT(C, name, r, w, std::int8_t)
#define SHARED_DEF_NUM8(C, name, at_most, r, w) SHARED_DEF_INT(C, name, r, w, std::int16_t)
#define SHARED_DEF_INUM8(C, name, at_most, r, w) SHARED_DEF_IINT(C, name, r, w, std::int16_t)
#define SHARED_DEF_I16(C, name, at_most, r, w) SHARED_DEF_INT(C, name, r, w, std::int16_t)
#define SHARED_DEF_II16(C, name, at_most, r, w) SHARED_DEF_IINT(C, name, r, w, std::int16_t)
#define SHARED_DEF_U16(C, name, at_most, r, w) SHARED_DEF_INT(C, name, r, w, std::uint16_t)
#define SHARED_DEF_I32(C, name, at_most, r, w) SHARED_DEF_INT(C, name, r, w, std::int32_t)
#define SHARED_DEF_II32(C, name, at_most, r, w) SHARED_DEF_IINT(C, name, r, w, std::int32_t)
#define SHARED_DEF_F32(C, name, at_most, r, w) SHARED_DEF_REAL(C, name, r, w, float)
#define SHARED_DEF_IF32(C, name, at_most, r, w) SHARED_DEF_IREAL(C, name, r, w, float)
#define SHARED_DEF_F64(C, name, at_most, r, w) SHARED_DEF_REAL(C, name, r, w, double)
#define SHARED_DEF_NONE(C, name, at_most, r, w)
#define SHARED_DEF_SPECIAL(C, name, at_most, r, w)
