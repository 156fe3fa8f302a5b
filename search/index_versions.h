#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::search {

// A run that is stopped while it writes the index must not leave a search page reading old
// files and new ones together. The index's data files carry the number of the run that wrote
// them ("b3-7.js"), and meta.js, which names that number, is put in place after all of them:
// until then the page reads the run before; after it, this run's files. The files of other
// numbers go once meta.js is in place.

// The number for a new index in `folder`: one more than the index there, 1 when there is none.
[[nodiscard]] std::uint32_t NextIndexVersion(const std::string& folder);

// The name of the data file `stem` ("b3", "r0", "t12") of index number `version`.
//   IndexFileName("b3", 7) == "b3-7.js"
[[nodiscard]] std::string IndexFileName(std::string_view stem, std::uint32_t version);

// Removes from `folder` the data files of indexes other than number `version`, and the
// temporary files that a killed run left there (see engine::TemporaryPageName), unless another
// live run holds the folder as its own: then nothing is touched.
void TidyIndexFolder(const std::string& folder, std::uint32_t version);

} // namespace quorvane::search
