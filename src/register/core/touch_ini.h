// The register's touch layout file: where it lies, the context's shared reader, the grid that
// places keys and the transaction-type keys. The file's format (reader, cross references, key
// lines, action tags, geometry) is shared/screen/touch_file.h; the widgets are built in
// touch_layout.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared/screen/touch_file.h"

namespace reg {

class RegisterContext;
class TmyIniFile;

namespace touch_tag = shared::touch_tag;
namespace touch_kind = shared::touch_kind;

using shared::ResolveTouchSection;
using shared::SplitTouchKeyLine;
using shared::TouchAction;
using shared::TouchField;
using shared::TouchImagesFolder;
using shared::TouchKeyCount;
using shared::TouchKeyGeometry;
using shared::TouchKeyName;
using shared::TouchKeyRect;
using shared::TouchNumber;
using shared::TouchPictureField;
using shared::TouchShortcutField;

// ---- The file and its reader ----
// The working directory's touch layout file: "touch.ini", or "ov_mainD.ini" when the
// program's file name (context.ProgramFileName) contains "ov_main" in any case.
std::string TouchLayoutPath(const RegisterContext& context);

// The reader for `path`: the context's shared reader (touchIniCache), made on the first
// request and kept while the path stays the same. A request for another path gets a reader of
// its own in `own`, which the caller frees when done.
TmyIniFile& TouchIniFor(RegisterContext& context, const std::string& path, std::unique_ptr<TmyIniFile>& own);
// Frees the shared reader (the main form's end); the next request reads the file again.
void FreeTouchIniCache(RegisterContext& context);
// The key lines of a section of the working directory's touch layout file, the section
// followed through ResolveTouchSection; none when the resolved section is missing.
std::vector<std::string> TouchSectionLines(RegisterContext& context, std::string_view section);

// ---- The grid ----

// The touch grid of the context: cell width, cell height and margin. The screen layout sets
// the defaults; a section's SIZE and MARGIN overwrite them for every later panel too.
void SetTouchCellWidth(RegisterContext& context, int width);
void SetTouchCellHeight(RegisterContext& context, int height);
void SetTouchMargin(RegisterContext& context, int margin);

// ---- Actions ----

// shared::ParseTouchAction with the register's key names and function numbers.
TouchAction ParseTouchAction(std::string_view action);

// ---- The transaction-type keys ----

// From the [TRANS_DAT] keys of the section (resolved through the cross references) of the
// context's touch layout file: for key j (1..KEYCOUNT, only j <= 20) whose action holds
// [TRANS_DAT] after at least two characters, first[j - 1] and second[j - 1] are the numbers in
// characters 21-22 and 24-25 of the text before the tag (0 when too short or unreadable). Both
// arrays are cleared first.
void ReadTransDatKeys(RegisterContext& context, std::string_view section, std::array<std::uint8_t, 20>& first,
                      std::array<std::uint8_t, 20>& second);

} // namespace reg
