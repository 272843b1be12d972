// Opening refuses everything that is no saved game, at once and with its own
// reason, and follows a symbolic link to the saved game it names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <set>

#include "savegame/saved_game.h"
#include "savegame/saved_game_fixtures.h"
#include "screen/cp437.h"

namespace q4 {
namespace {

using namespace std::chrono_literals;

// Records every open but the folder look-ups (O_PATH), and can make opening
// fail as it does for a file the user may not read, or report every symbolic
// link as another user's.
class ProbeCalls : public SystemCalls {
  public:
    // Affects only openat without O_PATH; folder look-ups and plain open still work.
    bool denyOpening = false;
    // Unset means that the real owner is reported. Giving a file to another user needs privileges
    // a test run normally lacks, so the owner is changed in the answer instead.
    std::optional<uid_t> linkOwner;  // reported as the owner of every link
    std::optional<uid_t> user;       // reported as the effective user

    std::vector<int> opened;  // the flags of each open

    // An O_PATH descriptor only names a place in the file system and does not open the file
    // itself, so it has no effect on a FIFO or device and is left out of the record.
    int open(const char* path, int flags, mode_t mode) override {
        if ((flags & O_PATH) == 0) opened.push_back(flags);
        return SystemCalls::open(path, flags, mode);
    }
    int openat(int folder, const char* path, int flags, mode_t mode) override {
        if ((flags & O_PATH) != 0) return SystemCalls::openat(folder, path, flags, mode);
        // Recorded before the refusal, so opened also lists attempts that were denied. This is why
        // the case with denyOpening is marked as a regular file in the table.
        opened.push_back(flags);
        if (denyOpening) {
            errno = EACCES;
            return -1;
        }
        return SystemCalls::openat(folder, path, flags, mode);
    }
    int fstatat(int folder, const char* path, struct stat* info, int flags) override {
        int result = SystemCalls::fstatat(folder, path, info, flags);
        // Changes the owner only in a successful answer about a link itself. Folders keep their
        // real owner, which the shared-folder rule compares with the link's.
        if (result == 0 && linkOwner && S_ISLNK(info->st_mode)) info->st_uid = *linkOwner;
        return result;
    }
    uid_t geteuid() override { return user ? *user : SystemCalls::geteuid(); }
};

// Selects which field of ProbeCalls the test sets for a case, for conditions that files on disk
// alone cannot bring about.
enum class Seam { none, denyOpening, linkOfAnotherUser };

// One path that must be refused, with the problem and a part of the message expected. reasonPart
// is also counted as the identity of the reason, so two cases may share it only if their full
// messages are equal too.
struct HostileCase {
    const char* what;
    // Called with a fresh directory for each case. The result may also lie outside it, as
    // /dev/zero does, or be empty.
    std::function<std::string(const test::TempDir&)> make;  // builds the path to open
    FileProblem problem;
    const char* reasonPart;
    Seam seam = Seam::none;
    bool isRegularFile = false;  // only a regular file may ever be opened
};

// The name is fixed, so a second call in the same directory overwrites the first game. The seed is
// fixed as well, and only the length varies.
std::string gameOfSize(const test::TempDir& dir, std::size_t size) {
    const std::string path = dir.file("GAME.SAV");
    test::writeRandomGame(path, 3, size);
    return path;
}

// Binding creates the socket's name in the file system, and the name stays after the descriptor is
// closed. Nobody has to listen, since the path only has to be of type socket.
std::string unixSocket(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path has to be shorter than the array so that a zero byte remains at the end. copy()
    // adds none, but the address was zeroed when it was created.
    EXPECT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    return path;
}

// A link to the game from a sticky folder that everyone may write, as /tmp.
std::string linkInSharedFolder(const test::TempDir& dir) {
    gameOfSize(dir, 14000);
    mkdir(dir.file("shared").c_str(), 0700);
    // A separate chmod, because the mode given to mkdir is reduced by the umask, which would
    // usually take away the write permission for others.
    chmod(dir.file("shared").c_str(), 01777);
    // A relative target counts from the folder that holds the link, so this leads from shared back
    // up to the test directory.
    symlink("../GAME.SAV", dir.file("shared/LINK.SAV").c_str());
    return dir.file("shared/LINK.SAV");
}

// The sizes 13,842 here and 13,843 in a later test enclose the limit from both sides. Both devices
// expect the same reason, so they count as one when the reasons are compared. Entries that leave
// out the last value are not regular files, and for them no real open may be recorded.
const HostileCase hostileCases[] = {
    {"an empty path", [](const test::TempDir&) { return std::string(); }, FileProblem::noPath,
     "Kein Dateiname"},
    {"a missing file", [](const test::TempDir& d) { return d.file("NONE.SAV"); },
     FileProblem::notFound, "Datei nicht gefunden"},
    {"a directory",
     [](const test::TempDir& d) {
         mkdir(d.file("SAVES.SAV").c_str(), 0755);
         return d.file("SAVES.SAV");
     },
     FileProblem::directory, "Das ist ein Verzeichnis, keine Datei"},
    {"a FIFO",
     [](const test::TempDir& d) {
         // Opening a FIFO for reading normally blocks until a writer comes, which is the hang that
         // openWithin guards against.
         mkfifo(d.file("PIPE.SAV").c_str(), 0644);
         return d.file("PIPE.SAV");
     },
     FileProblem::notRegularFile, "FIFO"},
    {"a Unix socket", [](const test::TempDir& d) { return unixSocket(d.file("SOCKET.SAV")); },
     FileProblem::notRegularFile, "Socket"},
    {"/dev/zero", [](const test::TempDir&) { return std::string("/dev/zero"); },
     FileProblem::notRegularFile, "Gerät"},
    {"/dev/null", [](const test::TempDir&) { return std::string("/dev/null"); },
     FileProblem::notRegularFile, "Gerät"},
    {"a file of 13,842 bytes", [](const test::TempDir& d) { return gameOfSize(d, 13842); },
     FileProblem::tooShort,
     "Die Datei ist zu kurz für einen Spielstand (13.842 Bytes, mindestens 13.843 nötig)",
     Seam::none, true},
    {"an empty file", [](const test::TempDir& d) { return gameOfSize(d, 0); }, FileProblem::empty,
     "Die Datei ist leer", Seam::none, true},
    {"a file the user may not read", [](const test::TempDir& d) { return gameOfSize(d, 14000); },
     FileProblem::noReadPermission, "Keine Leseberechtigung", Seam::denyOpening, true},
    {"a dangling link",
     [](const test::TempDir& d) {
         symlink("GONE.SAV", d.file("LINK.SAV").c_str());
         return d.file("LINK.SAV");
     },
     FileProblem::danglingLink, "zeigt auf eine Datei, die es nicht gibt"},
    {"a link to a link",
     [](const test::TempDir& d) {
         // The game at the end of the chain exists and is long enough, so only the number of links
         // can be the cause of the refusal.
         gameOfSize(d, 14000);
         symlink("GAME.SAV", d.file("FIRST.SAV").c_str());
         symlink("FIRST.SAV", d.file("SECOND.SAV").c_str());
         return d.file("SECOND.SAV");
     },
     FileProblem::linkToLink, "nur ein Verweis wird verfolgt"},
    {"another user's link in a sticky folder everyone may write", linkInSharedFolder,
     FileProblem::untrustedLink, "gehört weder Ihnen noch dem Besitzer des Verzeichnisses",
     Seam::linkOfAnotherUser},
    {"a path through a file",
     [](const test::TempDir& d) { return gameOfSize(d, 14000) + "/GAME.SAV"; },
     FileProblem::systemError, "Ein Teil des Pfades ist kein Verzeichnis"},
};

// The default values describe an opening that did not return in time; ok and error mean something
// only when finished is true.
struct TimedOpen {
    bool finished = false;
    bool ok = false;
    FileError error;
};

// Opens in a second thread so that a call that blocks fails the test instead
// of hanging it.
TimedOpen openWithin(const std::string& path, SystemCalls& calls, std::chrono::milliseconds limit) {
    // launch::async forces a real thread; a deferred task would not start before get(), and
    // wait_for could not time it. The game lives and ends inside the thread, and only the outcome
    // and a copy of the error come out.
    auto opening = std::async(std::launch::async, [&] {
        Result<SavedGame> game = openSavedGame(path, calls);
        TimedOpen outcome{true, game.ok(), {}};
        if (!game.ok()) outcome.error = game.error();
        return outcome;
    });
    if (opening.wait_for(limit) == std::future_status::ready) return opening.get();
    // Blocked, most likely on a FIFO: give it a writer so the thread can end.
    int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    // The thread uses path and calls by reference, so it has to end before this function returns.
    // The writer stays open until then.
    opening.wait();
    if (writer >= 0) ::close(writer);
    return TimedOpen{};
}

// Each case gets its own directory. The state of the path is taken before and after the attempt,
// so the test sees both a wrong answer and a side effect of the refusal.
TEST(SavedGameOpening, RefusesEachHostilePathAtOnceWithItsOwnReasonOpeningOnlyRegularFiles) {
    std::set<std::string> reasons;
    std::set<std::string> expectedReasons;
    for (const HostileCase& c : hostileCases) {
        test::TempDir dir;
        const std::string path = c.make(dir);
        struct stat before {};
        // lstat looks at the name itself, so a dangling link counts as existing and a link does
        // not count as a regular file. An empty path or one that runs through a file gives false.
        const bool existed = lstat(path.c_str(), &before) == 0;
        const std::vector<std::uint8_t> bytesBefore =
            existed && S_ISREG(before.st_mode) ? test::readFile(path) : std::vector<std::uint8_t>{};

        ProbeCalls calls;
        calls.denyOpening = c.seam == Seam::denyOpening;
        // Any other uid would do. The real user owns the test folder too, so the link then belongs
        // neither to the user nor to the folder's owner.
        if (c.seam == Seam::linkOfAnotherUser) calls.linkOwner = calls.geteuid() + 4242;
        const auto started = std::chrono::steady_clock::now();
        // Two limits: after 2000 ms the opening counts as blocked, while the 500 ms below demand a
        // prompt refusal from one that did return.
        TimedOpen outcome = openWithin(path, calls, 2000ms);
        const auto took = std::chrono::steady_clock::now() - started;

        ASSERT_TRUE(outcome.finished) << c.what << ": opening blocked";
        EXPECT_LT(took, 500ms) << c.what;
        ASSERT_FALSE(outcome.ok) << c.what << " was taken for a saved game";
        EXPECT_EQ(outcome.error.problem, c.problem) << c.what << ": " << outcome.error.reason;
        EXPECT_NE(outcome.error.reason.find(c.reasonPart), std::string::npos)
            << c.what << ": " << outcome.error.reason;
        EXPECT_FALSE(outcome.error.stateUncertain) << c.what;
        if (!c.isRegularFile) {
            EXPECT_TRUE(calls.opened.empty()) << c.what << " was opened before it was refused";
        }
        reasons.insert(outcome.error.reason);
        expectedReasons.insert(c.reasonPart);
        // The message is meant for a screen in code page 437, so its text, umlauts included, has
        // to convert without an exception.
        EXPECT_NO_THROW(toCp437(outcome.error.reason)) << "not showable: " << outcome.error.reason;

        // Nothing was created or changed.
        struct stat after {};
        // Catches a refused opening that created the missing file, as well as one that removed an
        // existing name.
        EXPECT_EQ(lstat(path.c_str(), &after) == 0, existed) << c.what;
        if (existed && S_ISREG(before.st_mode)) {
            EXPECT_EQ(test::readFile(path), bytesBefore) << c.what;
        }
    }
    // Sets drop duplicates: if two cases with different expected parts gave the same message,
    // reasons would be the smaller set.
    EXPECT_EQ(reasons.size(), expectedReasons.size()) << "two different cases share a reason";
}

TEST(SavedGameOpening, EverySystemErrorHasAGermanTextTheScreenCanShow) {
    // Runs through 1 to 133, the range of Linux error numbers, so a number without a usable text
    // is noticed here.
    for (int errnum = 1; errnum < 134; ++errnum) {
        const std::string text = systemErrorText(errnum);
        EXPECT_FALSE(text.empty()) << errnum;
        EXPECT_NO_THROW(toCp437(text)) << text;
    }
    EXPECT_EQ(systemErrorText(ENOSPC), "Kein Speicherplatz mehr auf dem Datenträger");
    EXPECT_EQ(systemErrorText(EIO), "Ein-/Ausgabefehler beim Zugriff auf den Datenträger");
    // A number outside the known ones still gets a text, and that text carries the number.
    EXPECT_EQ(systemErrorText(9999), "Unbekannter Systemfehler (Nummer 9999)");
    // Points are set after every three digits from the right: 999 gets none, 13843 one, and the
    // largest 32-bit value three.
    EXPECT_EQ(groupedNumber(13843), "13.843");
    EXPECT_EQ(groupedNumber(999), "999");
    EXPECT_EQ(groupedNumber(4294967295ull), "4.294.967.295");
}

// Counterpart of the 13,842-byte case above: one byte more has to open, and writable.
TEST(SavedGameOpening, AcceptsAFileOfExactlyTheMinimumSize) {
    test::TempDir dir;
    Result<SavedGame> game = openSavedGame(gameOfSize(dir, 13843));
    ASSERT_TRUE(game.ok()) << game.error().reason;
    EXPECT_FALSE(game.value().readOnly());
}

struct LinkCase {
    const char* what;
    const char* linkName;  // relative to the test directory
    // nullptr stands for the game's absolute path, which is known only once the test directory
    // exists.
    const char* target;    // as stored in the link
};

const LinkCase linkCases[] = {
    {"a relative link beside the game", "LINK.SAV", "GAME.SAV"},
    {"a relative link in another directory", "sub/LINK.SAV", "../GAME.SAV"},
    {"an absolute link", "ABS.SAV", nullptr},
};

// Follows one link and saves through it. The inode and the type of the link show whether the save
// wrote into the existing file or put a new one in its place.
TEST(SavedGameOpening, FollowsASymbolicLinkAndSavesIntoItsTargetInPlace) {
    for (const LinkCase& c : linkCases) {
        test::TempDir dir;
        const std::string game = dir.file("GAME.SAV");
        const std::vector<std::uint8_t> original = test::writeRandomGame(game, 5);
        mkdir(dir.file("sub").c_str(), 0755);
        const std::string link = dir.file(c.linkName);
        ASSERT_EQ(symlink(c.target ? c.target : game.c_str(), link.c_str()), 0);
        struct stat targetBefore {};
        stat(game.c_str(), &targetBefore);

        Result<SavedGame> opened = openSavedGame(link);
        ASSERT_TRUE(opened.ok()) << c.what << ": " << opened.error().reason;
        // The game keeps the path the user gave and not that of the link's target.
        EXPECT_EQ(opened.value().path(), link);
        PartyModel model = opened.value().party();
        // Inverting guarantees that each gems byte differs from the file, so exactly these four
        // bytes may change below.
        for (auto& b : model.gems) b ^= 0xFF;
        Status saved = saveSavedGame(opened.value(), model);
        ASSERT_TRUE(saved.ok()) << c.what << ": " << saved.error().reason;

        struct stat linkAfter {
        }, targetAfter{};
        // lstat for the link itself, stat for the file behind it; with stat alone, a link replaced
        // by a regular file would go unnoticed.
        lstat(link.c_str(), &linkAfter);
        stat(game.c_str(), &targetAfter);
        EXPECT_TRUE(S_ISLNK(linkAfter.st_mode)) << c.what << ": the link was replaced";
        EXPECT_EQ(targetAfter.st_ino, targetBefore.st_ino) << c.what;
        const std::vector<std::uint8_t> bytes = test::readFile(game);
        EXPECT_EQ(test::differingOffsets(original, bytes).size(), 4u) << c.what;
        // The count of four does not say where the bytes are; this ties one of them to its place
        // in the file.
        EXPECT_EQ(bytes[0x3587], original[0x3587] ^ 0xFF) << c.what;
    }
}

// The kernel's rule for links in shared folders, with the folder owned by the
// test's user and the link's owner and the user reported through the seam.
struct SharedFolderCase {
    const char* what;
    mode_t folderMode;
    // The folder owner is the real user running the test, since that is who created the folder.
    bool linkOwnedByFolderOwner;  // else by uid 4243
    bool userOwnsLink;            // else the user is uid 4242
    bool followed;
};

// Only the first entry meets all the conditions for a refusal: a sticky folder, writable by
// everyone, and a link of neither the user nor the folder's owner. Each of the others drops one
// condition and has to be followed; 01775, for example, lacks the write bit for others.
const SharedFolderCase sharedFolderCases[] = {
    {"sticky, everyone may write, another user's link", 01777, false, false, false},
    {"sticky, everyone may write, the user's own link", 01777, false, true, true},
    {"sticky, everyone may write, the folder owner's link", 01777, true, false, true},
    {"everyone may write, not sticky", 0777, false, false, true},
    {"sticky, only its group may write", 01775, false, false, true},
};

TEST(SavedGameOpening, ALinkInASharedFolderIsFollowedOnlyWhenTheUserOrTheFolderOwnerMadeIt) {
    for (const SharedFolderCase& c : sharedFolderCases) {
        test::TempDir dir;
        const std::string link = linkInSharedFolder(dir);
        // Replaces the 01777 that linkInSharedFolder has set with the mode of the case.
        ASSERT_EQ(chmod(dir.file("shared").c_str(), c.folderMode), 0);
        ProbeCalls calls;
        // Has to be read before calls.user is set, because geteuid() would then return the
        // pretended user.
        const uid_t folderOwner = calls.geteuid();
        calls.linkOwner = c.linkOwnedByFolderOwner ? folderOwner : 4243;
        // In the first entry the link belongs to 4243 and the user is 4242. With userOwnsLink both
        // are 4243, and with linkOwnedByFolderOwner the link has the real uid while the user is
        // 4242.
        calls.user = c.userOwnsLink ? *calls.linkOwner : 4242;
        Result<SavedGame> game = openSavedGame(link, calls);
        EXPECT_EQ(game.ok(), c.followed) << c.what;
        if (!c.followed && !game.ok()) {
            EXPECT_EQ(game.error().problem, FileProblem::untrustedLink) << c.what;
        }
    }
}

// Links anywhere on the path: one is followed, a second one anywhere on the
// way is refused, and each is held to the shared-folder rule.
struct PathLinkCase {
    const char* what;
    // Created in this order. A name may lie inside real, sub or shared, which the test makes
    // beforehand.
    std::vector<std::pair<const char*, const char*>> links;  // name -> target, in the test dir
    const char* open;                                        // relative to the test dir
    std::optional<FileProblem> refused;                      // none: GAME.SAV in real/ opens
    // Makes ProbeCalls report a foreign owner for the links, which matters in the sticky folder
    // shared.
    bool linksOfAnotherUser = false;
};

// The limit counts links along the whole way. For L.SAV -> dirlink/GAME.SAV, L.SAV is the first
// link and dirlink, met inside its target, the second, so the opening is refused although the game
// exists. In sub/up -> ../real the target counts from sub and there is one link, so it opens.
const PathLinkCase pathLinkCases[] = {
    {"a folder link", {{"dirlink", "real"}}, "dirlink/GAME.SAV", std::nullopt},
    {"a folder link with .. in its target",
     {{"sub/up", "../real"}},
     "sub/up/GAME.SAV",
     std::nullopt},
    {"a file link whose target runs through a folder link",
     {{"dirlink", "real"}, {"L.SAV", "dirlink/GAME.SAV"}},
     "L.SAV",
     FileProblem::linkToLink},
    {"a folder link, then a file link in it",
     {{"dirlink", "real"}, {"real/L.SAV", "GAME.SAV"}},
     "dirlink/L.SAV",
     FileProblem::linkToLink},
    {"a folder link to a folder link",
     {{"first", "second"}, {"second", "real"}},
     "first/GAME.SAV",
     FileProblem::linkToLink},
    {"a folder link to a missing folder",
     {{"dirlink", "gone"}},
     "dirlink/GAME.SAV",
     FileProblem::danglingLink},
    {"a folder link to a file",
     {{"dirlink", "real/GAME.SAV"}},
     "dirlink/GAME.SAV",
     FileProblem::systemError},
    {"another user's folder link in a shared folder",
     {{"shared/evil", "../real"}},
     "shared/evil/GAME.SAV",
     FileProblem::untrustedLink,
     true},
};

TEST(SavedGameOpening, OneLinkIsFollowedWhereverItIsOnThePathAndEachIsChecked) {
    for (const PathLinkCase& c : pathLinkCases) {
        test::TempDir dir;
        for (const char* folder : {"real", "sub", "shared"}) mkdir(dir.file(folder).c_str(), 0755);
        // Sticky and writable by everyone, as the shared-folder rule requires; chmod is used
        // because the umask would limit the mode given to mkdir.
        chmod(dir.file("shared").c_str(), 01777);
        const std::string game = dir.file("real/GAME.SAV");
        const std::vector<std::uint8_t> original = test::writeRandomGame(game, 11);
        for (const auto& [name, target] : c.links) {
            ASSERT_EQ(symlink(target, dir.file(name).c_str()), 0) << c.what;
        }
        ProbeCalls calls;
        if (c.linksOfAnotherUser) calls.linkOwner = calls.geteuid() + 4242;

        Result<SavedGame> opened = openSavedGame(dir.file(c.open), calls);
        if (!c.refused) {
            ASSERT_TRUE(opened.ok()) << c.what << ": " << opened.error().reason;
            PartyModel model = opened.value().party();
            for (auto& b : model.gold) b ^= 0xFF;
            ASSERT_TRUE(saveSavedGame(opened.value(), model).ok()) << c.what;
            // The four inverted gold bytes have to arrive in real/GAME.SAV, which shows that the
            // link led to this file and that nothing else in it changed.
            EXPECT_EQ(test::differingOffsets(original, test::readFile(game)).size(), 4u) << c.what;
            continue;
        }
        EXPECT_FALSE(opened.ok()) << c.what << " was followed";
        // error() below needs a failed opening; the EXPECT above only records the mistake and goes
        // on.
        if (opened.ok()) continue;
        EXPECT_EQ(opened.error().problem, *c.refused) << c.what << ": " << opened.error().reason;
        // Links have to be judged from look-ups alone, before a real open can have an effect on
        // what they name.
        EXPECT_TRUE(calls.opened.empty()) << c.what << ": the file was opened before the refusal";
        EXPECT_EQ(test::readFile(game), original) << c.what;
    }
}

// A name that turns into a link between its check and its open is refused,
// not followed: the open itself must not follow a link.
class SwapsInALinkBeforeOpening : public ProbeCalls {
  public:
    std::string linkName;  // replaced by a link to `linkTarget` before the file is opened
    std::string linkTarget;
    int openat(int folder, const char* path, int flags, mode_t mode) override {
        // Waits for the first open without O_PATH, the moment after the look-ups. Clearing
        // linkName afterwards limits the swap to one time.
        if ((flags & O_PATH) == 0 && !linkName.empty()) {
            const std::string swapped = linkName + ".new";
            EXPECT_EQ(symlink(linkTarget.c_str(), swapped.c_str()), 0);
            // symlink cannot replace an existing name, so the link is made beside it and renamed
            // over the game in one step.
            EXPECT_EQ(rename(swapped.c_str(), linkName.c_str()), 0);
            linkName.clear();
        }
        return ProbeCalls::openat(folder, path, flags, mode);
    }
};

// OTHER.SAV is a valid game, so following the swapped link would succeed and show up as an opened
// game and not as some other error.
TEST(SavedGameOpening, AFileSwappedForALinkAfterItsCheckIsRefused) {
    test::TempDir dir;
    const std::string game = dir.file("GAME.SAV");
    const std::string other = dir.file("OTHER.SAV");
    test::writeRandomGame(game, 12);
    const std::vector<std::uint8_t> otherBytes = test::writeRandomGame(other, 13);
    SwapsInALinkBeforeOpening calls;
    calls.linkName = game;
    calls.linkTarget = other;

    Result<SavedGame> opened = openSavedGame(game, calls);
    ASSERT_FALSE(opened.ok()) << "the link put in after the check was followed";
    EXPECT_EQ(opened.error().problem, FileProblem::linkToLink);
    EXPECT_NE(opened.error().reason.find("ersetzt"), std::string::npos) << opened.error().reason;
    // Without a recorded open, the loop on the next line would check nothing and pass.
    ASSERT_FALSE(calls.opened.empty());
    for (int flags : calls.opened) EXPECT_TRUE(flags & O_NOFOLLOW);
    EXPECT_EQ(test::readFile(other), otherBytes);
}

// readlinkat that fills the whole buffer: the target may go on beyond it, so
// what came is not taken for the target, even when it names a file.
class FillsTheLinkBuffer : public ProbeCalls {
  public:
    // Ignores the real link and answers with a target of exactly size bytes. readlinkat gives no
    // sign of a cut, so a full buffer is the only hint that more may follow. size has to be at
    // least 9, the length of the name.
    ssize_t readlinkat(int, const char*, char* buffer, std::size_t size) override {
        const std::string name = "/GAME.SAV";
        std::string filled(size - name.size(), '.');
        // With a buffer of 16 bytes, 7 are filled as "./././." and the 9 of "/GAME.SAV" follow. As
        // "." means the same folder, the path still leads to the game.
        for (std::size_t i = 1; i < filled.size(); i += 2) filled[i] = '/';
        filled += name;  // "././././/GAME.SAV": a name of a real file, size bytes long
        // copy() adds no terminating zero, just as readlinkat does not.
        filled.copy(buffer, size);
        return static_cast<ssize_t>(size);
    }
};

TEST(SavedGameOpening, ALinkTargetThatFillsTheWholeBufferIsRefused) {
    test::TempDir dir;
    test::writeRandomGame(dir.file("GAME.SAV"), 14);
    // The link is real, so the look-up sees a link and goes on to read its target; only that
    // answer is forged.
    ASSERT_EQ(symlink("GAME.SAV", dir.file("LINK.SAV").c_str()), 0);
    FillsTheLinkBuffer calls;
    Result<SavedGame> opened = openSavedGame(dir.file("LINK.SAV"), calls);
    ASSERT_FALSE(opened.ok()) << "a target cut off at the buffer's end was taken";
    // Expects the text for ENAMETOOLONG, so that a refusal for another reason does not pass this
    // test.
    EXPECT_NE(opened.error().reason.find(systemErrorText(ENAMETOOLONG)), std::string::npos)
        << opened.error().reason;
}

}  // namespace
}  // namespace q4
