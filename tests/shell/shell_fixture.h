#pragma once
// A temporary directory with small saved games whose chosen bytes are set, and
// an App driven through the scripted terminal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/posix_file_services.h"
#include "savegame/party_model.h"
#include "screen/cp437.h"
#include "shell/app.h"
#include "shell/command_loop.h"
#include "terminal/terminal_scripted.h"
#include "toolkit/toolkit.h"

namespace q4::testing {

class SavedGameBytes {
  public:
    SavedGameBytes() : bytes_(14000, 0) {}
    SavedGameBytes& name(int slot, std::string text) {
        text.resize(layout::record::nameLength, '\0');
        for (std::size_t i = 0; i < text.size(); ++i)
            bytes_[layout::recordBase(slot) + i] = static_cast<std::uint8_t>(text[i]);
        return *this;
    }
    SavedGameBytes& classCode(int slot, int code) {
        bytes_[layout::recordBase(slot) + layout::record::classCode] =
            static_cast<std::uint8_t>(code);
        return *this;
    }
    SavedGameBytes& at(std::size_t offset, std::uint8_t value) {
        bytes_[offset] = value;
        return *this;
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

class ShellTest : public ::testing::Test {
  protected:
    ShellTest() {
        // mkdtemp: test programs run in parallel, each needs a directory of its own.
        std::string pattern = (std::filesystem::temp_directory_path() / "q4shell-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
    }
    ~ShellTest() override { std::filesystem::remove_all(dir_); }

    std::string writeGame(const std::string& fileName, const SavedGameBytes& game) {
        std::string path = (dir_ / fileName).string();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(game.bytes().data()),
                  static_cast<std::streamsize>(game.bytes().size()));
        return path;
    }

    static std::vector<std::uint8_t> readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // True when some presented screen showed `utf8` (a message box is gone again
    // by the time the command returns).
    bool someScreenShowed(const std::string& utf8) const {
        for (const Screen& screen : terminal_.screens())
            for (int row = 1; row <= Screen::rows; ++row)
                if (cp437ToUtf8(screen.text(row, 1, Screen::cols)).find(utf8) != std::string::npos)
                    return true;
        return false;
    }

    // An App whose "Editieren" entries only record that they ran.
    void startApp() {
        app_ = std::make_unique<App>(toolkit_, files_);
        startUp(*app_);
        menus_ = commandMenus();
        std::vector<MenuCommand>& edits = menus_.edit.entries;
        for (std::size_t i = 0; i < edits.size(); ++i) {
            if (!edits[i].run) continue;
            const int entry = static_cast<int>(i) + 1;
            edits[i].run = [this, entry](App& app) {
                ran_.push_back(entry);
                editedCharacter_ = app.currentCharacter;
            };
        }
    }

    bool choose(int menuNumber, int entryNumber) {
        return !dispatch(*app_, menus_, MenuChoice{menuNumber, entryNumber}).endsProgram;
    }

    // Which "Editieren" entries run in the current state.
    std::vector<int> workingEditEntries() {
        ran_.clear();
        for (int entry = 1; entry <= 16; ++entry) choose(4, entry);
        return ran_;
    }

    std::filesystem::path dir_;
    ScriptedTerminal terminal_;
    Toolkit toolkit_{terminal_};
    PosixFileServices files_;
    std::unique_ptr<App> app_;
    CommandMenus menus_;
    std::vector<int> ran_;
    int editedCharacter_ = -1;
};

}  // namespace q4::testing
