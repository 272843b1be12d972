#pragma once
// The information line of the file dialog: name, size, date, time and attributes
// of the highlighted file in 52 columns.
#include <cstdint>
#include <string>
#include <string_view>

#include "filedialog/file_list.h"
#include "platform/file_services.h"

namespace q4 {

inline constexpr int informationLineWidth = 52;

// A size in 14 columns with the mask "##,###,### byt"; a size too large for the
// mask shows all its digits, grouped while they fit, in the same 14 columns.
std::string formatFileSize(std::uint64_t size);

// name (columns 2..13), size (15..28), date dd.mm.yy (31..38), time hh:mmh (41..46)
// and the attributes HSRA with "." for each one not set (48..51); all blank when the
// list is empty or the file cannot be found.
std::string informationLine(const FileDialogState& state, FileServices& files);

// Row 25 while the dialog is open: the whole path of the highlighted entry, which
// the lists and the information line cut; shortened from the left when even row
// 25 is too narrow, so the name always stays. Exactly 80 columns.
std::string highlightedEntryRow(std::string_view shownPath);

}  // namespace q4
