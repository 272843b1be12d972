/*
 * Recognises one byte pattern with a state machine whose state outlives each call, so a report may
 * be split anywhere; once done, it ignores further input.
 */
#include "terminal/cursor_report.h"

namespace q4 {

bool CursorReportScanner::feed(std::string_view chunk) {
    for (const char c : chunk) {
        if (state_ == State::done) break;
        const bool digit = c >= '0' && c <= '9';
        switch (state_) {
            case State::escape:
                state_ = c == '[' ? State::bracket : State::other;
                break;
            case State::bracket:
            case State::row:
                // A ';' counts only after a row digit, so ESC [ ; is rejected.
                state_ = digit                              ? State::row
                         : c == ';' && state_ == State::row ? State::column
                                                            : State::other;
                break;
            case State::column:
                state_ = digit ? State::column : c == 'R' ? State::done : State::other;
                break;
            default:
                break;
        }
        // An ESC that breaks off one sequence may start the next: in ESC [ 5 ESC [ 2 ; 7 R the
        // second is found.
        if (state_ == State::other && c == '\x1b') state_ = State::escape;
    }
    return state_ == State::done;
}

}  // namespace q4
