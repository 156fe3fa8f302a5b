#pragma once

#include <string>

namespace quorvane::engine {

// What the page in hand has captured for its row in an index table, in the pages' encoding. Each
// field is filled only while it is empty. Subject, Sender and Date are kept as they stood in
// the text; FirstLine is kept as it was written, already escaped.
struct CaptureState {
    std::string Subject;
    std::string Sender;
    std::string Date;
    std::string FirstLine;

    // Empties every field, keeping the storage for the next page.
    void Clear() {
        Subject.clear();
        Sender.clear();
        Date.clear();
        FirstLine.clear();
    }
};

} // namespace quorvane::engine
