#pragma once
// The results of saving and of the quit sequence, named at the C++
// boundary: the save's "refused or failed" (the caller must not go on to
// quit or switch), and the quit sequence's answer.

namespace orv {

enum class SaveOutcome {
    Saved,      // written, or nothing needed writing
    NotWritten, // read-only mode (the user was told), or no firm loaded yet: nothing was written
    Refused,    // data in use elsewhere, or a write failed: do not quit or switch
};

enum class TerminateReply { Now, Cancel };

} // namespace orv
