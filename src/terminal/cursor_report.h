#pragma once
// Watches the input for a cursor position report (ESC [ row ; col R), the answer
// to the request at exit, across the chunks it arrives in. Anything else read
// meanwhile (a late mouse report, a key) is passed over.
#include <string_view>

namespace q4 {

class CursorReportScanner {
  public:
    // True once a whole report has been seen, in this chunk or an earlier one.
    bool feed(std::string_view chunk);

  private:
    enum class State { other, escape, bracket, row, column, done };
    State state_ = State::other;
};

}  // namespace q4
