// The rows of the per-form language files: lengths, base classes, defaults sections and the
// offsets of the text slots each form reads.
#include "backoffice/language/lang_members.h"

#include <array>

#include "backoffice/language/porder_lang.h"
#include "platform/text/strings.h"

namespace bo {

namespace {

using Kind = LangBaseKind;

// clang-format off
constexpr std::uint16_t kSysTag[] = {0, 26, 52, 78, 104, 130, 156, 182};
// In these arrays a value is the byte where a text starts in the record image, and its place in
// the array is the slot number that LangRecord::text takes: text(1) of this form starts at byte
// 31. Inserting or removing a value renumbers the slots after it. Values ascend and stay below the
// length in the member's row, here 2222 against 2276.
constexpr std::uint16_t kCusMan[] = {
    0, 31, 52, 73, 94, 115, 136, 157, 178, 199, 220, 241, 262, 283, 304, 871, 887, 1024, 1045, 1071, 1092,
    1113, 1134, 1155, 1176, 1197, 1218, 1239, 1260, 1281, 1302,
    1334, 1350, 1366, 1382, 1398, 1414, 1430, 1446, 1462, 1483, 1515, 1526,
    1537, 1558, 1579, 1600, 1621, 1647, 1658, 1679, 1700, 1721, 1742, 1763, 1785, 1807,
    1829, 1866, 1902, 1933, 1979, 2005, 2036, 2064, 2080, 2096, 2112, 2138, 2169, 2185, 2201, 2222};
// Slot 0 starts at byte 31 here, not at the beginning of the image.
constexpr std::uint16_t kClear[] = {31, 80, 101, 122, 143, 169, 293, 329, 380};
constexpr std::uint16_t kVenMan[] = {0, 31, 48, 65, 99, 116, 133, 150, 167, 184, 201, 218, 235, 252, 269, 286,
                                     346, 376, 406, 436, 466};
constexpr std::uint16_t kUsrMan[] = {0, 31, 57, 83, 109, 135, 161, 187, 213, 239, 265};
constexpr std::uint16_t kTarMan[] = {0, 31, 44, 57, 64, 71, 92, 120, 131, 142, 153, 164, 175, 223};
constexpr std::uint16_t kSubDpt[] = {0, 31, 52, 73, 94, 115, 136, 157, 178, 199, 220, 236, 252};
// Spacing is uneven, so an offset cannot be computed from its slot number: slots 1 and 2 are 13
// bytes apart, while 343 is followed by 895. Bytes in such gaps can still be read with text_at.
constexpr std::uint16_t kPluMan[] = {
    0, 31, 44, 57, 70, 83, 92, 101, 117, 133, 159, 175, 201, 217, 243, 259, 275, 291, 317, 343,
    895, 921, 937, 953, 969, 985, 1011, 1027, 1043, 1072, 1089, 1102, 1115, 1141, 1157, 1173, 1199, 1215,
    1231, 1247, 1263, 1279, 1295, 1339, 1352, 1368, 1384, 1400, 1416, 1432, 1448, 1477, 1493, 1509, 1525,
    1541, 1557, 1573, 1589, 1605, 1621, 1634, 1650, 1666, 1679, 1705, 1721, 1753, 1769, 1785, 1798, 1814,
    1830, 1846, 1857, 1868, 1881, 1892, 1903, 1916, 1942, 1958, 1974, 1990, 2016, 2042, 2068, 2084, 2100,
    2116, 2137, 2158, 2179, 2195, 2216, 2232, 2253, 2269, 2285, 2306, 2327, 2343, 2359, 2375, 2412, 2428,
    2444, 2470, 2486, 2518, 2534, 2550, 2566, 2582, 2598, 2614, 2630, 2656, 2672, 2688, 2709, 2725, 2741,
    2757, 2773, 2789, 2815, 2841, 2867, 2893, 2914, 2935, 2946, 2957, 2968, 2979, 2990, 3007, 3018, 3035,
    3046, 3057, 3078, 3092, 3106, 3117, 3207, 3218, 3229, 3244, 3265, 3286, 3357, 3383, 3414, 3444, 3470,
    3496, 3521, 3541, 3567, 3583, 3643, 3669, 3672, 3675, 3691, 3731, 3757, 3777, 3797, 3817, 3837, 3857,
    3877, 3897, 3917, 3937, 3987, 4007, 4037, 4067, 4097, 4127, 4157, 4187, 4217, 4247, 4277, 4307, 4337,
    4367, 4397, 4427, 4457, 4487, 4517, 4547, 4577, 4607};
constexpr std::uint16_t kStyMan[] = {
    0, 31, 62, 93, 104, 120, 146, 172, 198, 224, 250, 276, 302, 328, 354, 380, 411, 422, 433, 444, 455,
    486, 517, 548, 559, 590, 621, 652, 668, 689, 715, 741, 752, 763, 774, 785, 796, 807, 818, 829, 840,
    851, 867, 888, 909, 930, 951, 972, 993, 1014, 1035, 1056, 1082};
constexpr std::uint16_t kStrMan[] = {0, 31, 57, 83, 109, 135, 161, 187, 213, 239};
constexpr std::uint16_t kNegMan[] = {0, 31, 62, 73, 95, 106, 128, 139, 150, 161, 172, 183, 194, 205, 230};
constexpr std::uint16_t kMixMan[] = {0, 31, 40, 55, 70, 85, 100, 125, 139, 153, 167, 181, 206, 231, 256, 271,
                                     282, 293, 318, 343, 368, 393, 418};
constexpr std::uint16_t kStxMan[] = {0, 31, 62, 93, 124, 145, 166, 187, 208, 229, 250, 271, 292, 313, 344, 375,
                                     406, 437, 458};
constexpr std::uint16_t kFmlMan[] = {
    0, 31, 52, 73, 89, 105, 121, 132, 143, 154, 165, 176, 187, 198, 209, 220, 231, 262, 283, 304, 325,
    346, 367, 388, 409, 430, 451, 472, 493, 514, 545, 561, 577, 598, 630, 656, 682, 708, 739, 770, 796};
constexpr std::uint16_t kDepMan[] = {0, 31, 52, 73, 94, 115, 136, 157, 178, 199, 215, 231, 247, 263, 279, 295,
                                     311, 327, 343, 359, 375};
// The last slot has no successor to bound it; in a record of 55 bytes it has 15, from 40 to 54.
constexpr std::uint16_t kCatMan[] = {0, 31, 40};
// A single slot: text(0) reads from the start of the image and text(1) is empty.
constexpr std::uint16_t kJrnl[] = {0};
constexpr std::uint16_t kReg[] = {349, 365, 1379, 2201, 2217, 2255};
// Widths are not stored, since a text ends at its first zero byte. The slot at 494 has four bytes
// before the one at 498, so three characters and a zero fit; a text without that zero would run on
// into the next slot.
constexpr std::uint16_t kBank[] = {0, 21, 32, 43, 54, 65, 72, 79, 88, 97, 106, 117, 125, 142, 159, 176, 193,
                                   210, 227, 244, 261, 287, 313, 339, 472, 494, 498, 509, 685, 789, 1030,
                                   1048, 1059, 1085, 1117, 1128};
constexpr std::uint16_t kAbout[] = {0, 20, 60, 86};
// Keeps the offset of each BO_PORDER_TEXTS entry and drops width and name, so this array follows
// that list without a second copy of the numbers. The comma left after the last entry is allowed
// in an initializer.
#define BO_PORDER_OFFSET(offset, width, name) offset,
constexpr std::uint16_t kPorder[] = {BO_PORDER_TEXTS(BO_PORDER_OFFSET)};
#undef BO_PORDER_OFFSET

// Row order is fixed by the accessors at the end of the file, which pick rows by index. A row
// gives base, class name, kind, length, defaults section and offsets; I_CUSMAN adds ten flag bytes
// from 1323, which end at 1332, just before its slot at 1334. Kind and defaults are independent:
// I_BANK is a standard-texts member that also has a section. An added row needs the array size
// raised as well.
const std::array<LangMember, 21> kMembers = {{
    {"L_SYSTAG", "TI_lang_systagTAGtype", Kind::StandardTexts, 202, "", kSysTag},
    {"I_CUSMAN", "TI_CUSTAGtype", Kind::StandardTexts, 2276, "", kCusMan, 1323, 10},
    {"I_CLEAR", "TI_CLRTAGtype", Kind::SettingsRecord, 431, "SALES HISTORY CLEARING", kClear},
    {"L_VENMAN", "TI_VENMANlangtype", Kind::StandardTexts, 496, "", kVenMan},
    {"L_USRMAN", "TI_USRTAGtype", Kind::StandardTexts, 273, "", kUsrMan},
    {"I_TARMAN", "TI_TARETAGtype", Kind::SettingsRecord, 562, "TARE TABLE MAINTENANCE", kTarMan},
    {"L_SUBDPT", "TI_SUBDEPTTAGtype", Kind::StandardTexts, 268, "", kSubDpt},
    {"I_PLUMAN", "TI_PLUMANlangtype", Kind::StandardTexts, 4637, "", kPluMan},
    {"L_STYMAN", "TI_STYMANlangtype", Kind::StandardTexts, 1103, "", kStyMan},
    {"L_STRMAN", "TI_STRTAGtype", Kind::StandardTexts, 259, "", kStrMan},
    {"I_NEGMAN", "TI_NEGMANlangtype", Kind::SettingsRecord, 725, "TITLE POINT OF SALE", kNegMan},
    {"L_MIXMAN", "TI_MIXMANlangtype", Kind::StandardTexts, 443, "", kMixMan},
    {"L_STXMAN", "TI_STXMANlangtype", Kind::StandardTexts, 479, "", kStxMan},
    {"L_FMLMAN", "TI_FAMILYTAGtype", Kind::StandardTexts, 822, "", kFmlMan},
    {"L_DEPMAN", "TI_L_DEPMANlangtype", Kind::StandardTexts, 415, "", kDepMan},
    {"L_CATMAN", "TI_CATMANlangtype", Kind::StandardTexts, 55, "", kCatMan},
    {"I_JRNL", "TI_JRNLTAGtype", Kind::SettingsRecord, 382, "ELECTRONIC JOURNAL MAINTENANCE", kJrnl},
    {"I_REG", "TI_REGTAGtype", Kind::SettingsRecord, 4388, "Terminal Sales", kReg},
    {"I_BANK", "TI_BANKlangtype", Kind::StandardTexts, 1146, "DAILY BANKING", kBank},
    {"L_ABOUT", "TI_AboutTAGtype", Kind::StandardTexts, 112, "", kAbout},
    {"L_PORDER", "TI_L_PORDERlangtype", Kind::StandardTexts, kPorderRecordBytes, "", kPorder},
}};
// clang-format on

} // namespace

std::span<const LangMember> lang_members() {
    // A view of the static table, so callers own nothing and it stays valid while the program
    // runs.
    return kMembers;
}

const LangMember* find_lang_member(std::string_view base) {
    // Only the argument is converted to upper case, so the bases in the table must be upper case
    // themselves: "i_cusman" finds I_CUSMAN. The whole name is compared, so a base with an
    // extension finds nothing.
    const std::string wanted = platform::upper_text(base);
    for (const LangMember& member : kMembers)
        if (member.base == wanted) return &member;
    return nullptr;
}

namespace lang_member {
// Defines one accessor returning a reference into the table, which a LangRecord can hold for its
// lifetime. Nothing compares the name with the row's base, so a wrong index compiles and hands out
// another form's offsets and length.
#define BO_LANG_MEMBER(index, name)                                                                          \
    const LangMember& name() {                                                                               \
        return kMembers[index];                                                                              \
    }
// Indexes run from 0 to 20 in table order; a row inserted in the middle shifts the index of each
// row after it.
BO_LANG_MEMBER(0, L_SYSTAG)
BO_LANG_MEMBER(1, I_CUSMAN)
BO_LANG_MEMBER(2, I_CLEAR)
BO_LANG_MEMBER(3, L_VENMAN)
BO_LANG_MEMBER(4, L_USRMAN)
BO_LANG_MEMBER(5, I_TARMAN)
BO_LANG_MEMBER(6, L_SUBDPT)
BO_LANG_MEMBER(7, I_PLUMAN)
BO_LANG_MEMBER(8, L_STYMAN)
BO_LANG_MEMBER(9, L_STRMAN)
BO_LANG_MEMBER(10, I_NEGMAN)
BO_LANG_MEMBER(11, L_MIXMAN)
BO_LANG_MEMBER(12, L_STXMAN)
BO_LANG_MEMBER(13, L_FMLMAN)
BO_LANG_MEMBER(14, L_DEPMAN)
BO_LANG_MEMBER(15, L_CATMAN)
BO_LANG_MEMBER(16, I_JRNL)
BO_LANG_MEMBER(17, I_REG)
BO_LANG_MEMBER(18, I_BANK)
BO_LANG_MEMBER(19, L_ABOUT)
BO_LANG_MEMBER(20, L_PORDER)
#undef BO_LANG_MEMBER
} // namespace lang_member

} // namespace bo
