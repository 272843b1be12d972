// import writes like "Speichern": through the same open checks and save path,
// and nothing at all when the document, the file or the disk says no.
#include "cli/commands.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "cli/exit_status.h"
#include "cli_fixtures.h"
#include "support/temp_directory.h"

namespace q4::cli {
namespace {

// Where the four bytes of the gold lie in the file, lowest byte first.
constexpr std::size_t goldOffset = 0x3583;

// The system, except that writes can fail with ENOSPC and opening for
// writing with EACCES; every write is counted.
class RefusingCalls : public SystemCalls {
  public:
    bool diskFull = false;
    bool writeProtected = false;
    int writes = 0;

    int openat(int directory, const char* path, int flags, mode_t mode) override {
        // The access mode is a value under O_ACCMODE and not a set of single bits, so it is masked
        // and compared. Opening for reading still succeeds, which lets a protected file be loaded
        // and shown.
        if (writeProtected && (flags & O_ACCMODE) != O_RDONLY) {
            errno = EACCES;
            return -1;
        }
        return SystemCalls::openat(directory, path, flags, mode);
    }
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override {
        // Counted before the refusal, so a count of 0 means that no write was even tried, not
        // merely that none succeeded.
        ++writes;
        if (diskFull) {
            errno = ENOSPC;
            return -1;
        }
        return SystemCalls::pwrite(fd, buffer, count, offset);
    }
};

// Each test starts with a fresh file of random bytes, and before_ keeps them for comparison.
// import() hands the document over as text and sends the file calls through calls_, so a test sets
// its refusals there first and afterwards reads the messages from output_.
class ImportCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = directory_ / "SPIEL.SAV";
        before_ = test::randomImage(11);
        write(before_);
    }
    void write(const std::vector<std::uint8_t>& bytes) {
        // Opening the stream truncates the file, so a shorter image leaves no old tail. The stream
        // is a temporary and closes at the end of the statement, before import opens the file.
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    std::vector<std::uint8_t> bytes() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int import(const std::string& document, bool dryRun = false) {
        Invocation options;
        options.dryRun = dryRun;
        return importText(path_, "doc.json", document, options, output_, calls_);
    }

    testing::TempDirectory directory_;
    std::string path_;
    std::vector<std::uint8_t> before_;
    RefusingCalls calls_;
    Output output_;
};

// 258 is 0x0102, so its two low bytes differ and a wrong byte order would show: the file must hold
// 2, 1, 0, 0.
constexpr const char* goldDocument = R"({"format":"q4edit/1","partei":{"gold":258}})";

TEST_F(ImportCommand, ChangesExactlyTheNamedFieldsBytes) {
    ASSERT_EQ(import(goldDocument), exit_status::done) << output_.err;
    std::vector<std::uint8_t> expected = before_;
    const std::uint8_t gold[] = {2, 1, 0, 0};
    // The whole file is compared, so a stray change anywhere else fails the test too.
    std::copy(std::begin(gold), std::end(gold), expected.begin() + goldOffset);
    EXPECT_EQ(bytes(), expected);
    EXPECT_EQ(output_.err, "");
}

TEST_F(ImportCommand, DryRunPrintsTheChangeAndWritesNothing) {
    ASSERT_EQ(import(goldDocument, true), exit_status::done) << output_.err;
    EXPECT_EQ(bytes(), before_);
    EXPECT_EQ(calls_.writes, 0);
    // The old value comes from the random image, so only the pointer and the new value are looked
    // for.
    EXPECT_NE(output_.out.find("/partei/gold: "), std::string::npos) << output_.out;
    EXPECT_NE(output_.out.find(" -> 258\n"), std::string::npos) << output_.out;
}

TEST_F(ImportCommand, ADocumentWithAProblemWritesNothingAndNamesEveryPath) {
    // The gold is valid here and must stay unwritten all the same, because one bad field refuses
    // the whole document. Two faults in different places show that checking goes on after the
    // first.
    EXPECT_EQ(import(R"({"format":"q4edit/1","partei":{"gold":258,"essen":70000},
                        "personen":[{"platz":1,"kraft":{"aktuell":"x"}}]})"),
              exit_status::refused);
    EXPECT_EQ(calls_.writes, 0);
    EXPECT_EQ(bytes(), before_);
    EXPECT_NE(output_.err.find("/partei/essen"), std::string::npos) << output_.err;
    EXPECT_NE(output_.err.find("/personen/0/kraft/aktuell"), std::string::npos) << output_.err;
    EXPECT_NE(output_.err.find("nichts gespeichert"), std::string::npos) << output_.err;
}

TEST_F(ImportCommand, AFullDiskIsReportedAndTheFileKeepsItsBytes) {
    // Opening still works and the first pwrite fails, so this reaches the save itself, unlike the
    // write-protected case. The write count is not checked, since the refused attempt counts.
    calls_.diskFull = true;
    EXPECT_EQ(import(goldDocument), exit_status::notWritten);
    EXPECT_EQ(bytes(), before_);
    EXPECT_NE(output_.err.find("NICHT gespeichert"), std::string::npos) << output_.err;
    EXPECT_NE(output_.err.find("Speicherplatz"), std::string::npos) << output_.err;
    EXPECT_NE(output_.err.find(path_), std::string::npos) << output_.err;
}

TEST_F(ImportCommand, AReadOnlyFileIsAnErrorButDryRunStillShows) {
    calls_.writeProtected = true;
    EXPECT_EQ(import(goldDocument), exit_status::notWritten);
    // The refusal comes when the file is opened for writing, before any pwrite.
    EXPECT_EQ(calls_.writes, 0);
    EXPECT_NE(output_.err.find("schreibgeschützt"), std::string::npos) << output_.err;
    // Cleared so that a failure below shows only the messages of the second run. The protection
    // stays on: a dry run has to manage with read access.
    output_ = Output{};
    EXPECT_EQ(import(goldDocument, true), exit_status::done) << output_.err;
    EXPECT_EQ(bytes(), before_);
}

TEST_F(ImportCommand, AFileThatIsNoSavedGameIsRefusedBeforeAnyWrite) {
    // 100 bytes in place of the fixture's 14000. The document is a good one, so the refusal can
    // only come from the file.
    write(std::vector<std::uint8_t>(100, 0));
    EXPECT_EQ(import(goldDocument), exit_status::unreadable);
    EXPECT_EQ(calls_.writes, 0);
    EXPECT_NE(output_.err.find("kann nicht geöffnet werden"), std::string::npos) << output_.err;
}

}  // namespace
}  // namespace q4::cli
