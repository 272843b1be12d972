// The file dialog's compact lists: names with their real bytes beside the shown
// ones, sorted, and a directory read once per refresh.
#include "filedialog/entry_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filedialog/file_list.h"
#include "platform/memory_file_system.h"

namespace q4 {
namespace {

TEST(EntryList, SortsByShownNameKeepingEachRealNameWithIt) {
    // Two names shown alike ("Sp?t") are ordered by their real bytes.
    EntryList list{{"zwei.sav", "zwei.sav"},
                   {"Sp\xC3\xA4t.sav", "Sp\x84t.sav"},
                   {"Sp\xFFt.sav", "Sp?t.sav"},
                   {"Sp\xFEt.sav", "Sp?t.sav"},
                   {"eins.sav", "eins.sav"}};
    list.sort();
    list.addFirst("../", "../");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"../", "../"},
        {"Sp?t.sav", "Sp\xFEt.sav"},
        {"Sp?t.sav", "Sp\xFFt.sav"},
        {"Sp\x84t.sav", "Sp\xC3\xA4t.sav"},
        {"eins.sav", "eins.sav"},
        {"zwei.sav", "zwei.sav"}};
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list.shown(i), expected[i].first) << i;
        EXPECT_EQ(list.native(i), expected[i].second) << i;
        EXPECT_EQ(list.item(static_cast<int>(i) + 1), expected[i].first) << i;
    }
    EXPECT_EQ(list.count(), 6);
    EXPECT_EQ(list[6], "");

    const EntryList copy = list;  // a copy is equal and independent
    EXPECT_EQ(copy, list);
    list.clear();
    EXPECT_EQ(copy.size(), 6u);
    EXPECT_FALSE(copy == list);
}

TEST(EntryList, AnEmptyListShowsKeineAsItsOneItem) {
    EntryList list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(1), "(keine)");
    EXPECT_EQ(list[0], "(keine)");
    EXPECT_EQ(list[1], "");
}

TEST(EntryList, FindsTheEntryAGivenStartLeadsToAsAScanOfEveryEntryWould) {
    // Mixed case, umlauts in both cases, leading blanks, names that are prefixes of
    // others, and the parent step put before the sorted names.
    EntryList list;
    for (const char* name : {"spiel2.sav", "Spiel1.sav", "SPIEL10.SAV", "\x84rger/", "\x8Eltere/",
                             "  s.sav", " Zeta", "zeta", "a", "ab", "Abc", "b", "s"}) {
        list.add(name, name);
    }
    list.sort();
    list.addFirst("../", "../");
    const char* prefixes[] = {"S", "SP", "SPIEL1", "SPIEL10", "\x8E", "\x8EL", "Z", "ZE",
                              "A", "AB", "ABC",    "ABCD",    ".",    "..",    "Q"};
    for (const char* prefix : prefixes) {
        for (int start = 1; start <= list.count(); ++start) {
            const ListItems& items = list;
            EXPECT_EQ(list.findStartingWith(prefix, start),
                      items.ListItems::findStartingWith(prefix, start))
                << prefix << " from " << start;
        }
    }
}

// Counts the directory readings of a refresh.
class CountingFileSystem : public MemoryFileSystem {
  public:
    using MemoryFileSystem::MemoryFileSystem;
    void readDirectory(const std::string& directory, const EntryVisitor& take) override {
        ++readings;
        MemoryFileSystem::readDirectory(directory, take);
    }
    int readings = 0;
};

TEST(EntryList, ARefreshReadsTheDirectoryOnceIntoBothLists) {
    CountingFileSystem fs(PathStyle::posix());
    fs.addFile("/spiele/b.sav");
    fs.addFile("/spiele/A.SAV");
    fs.addFile("/spiele/notiz.txt");
    fs.addDirectory("/spiele/alt");
    fs.addFile("/spiele/.versteckt.sav");
    fs.setCurrentDirectory("/spiele");
    FileDialogState state;
    state.pathText = "*.sav";
    state.defaultExtension = ".sav";
    ASSERT_TRUE(refreshLists(state, fs));
    EXPECT_EQ(fs.readings, 1);
    EXPECT_EQ(state.fileCount, 2);
    EXPECT_EQ(state.fileNames[0], "A.SAV");
    EXPECT_EQ(state.fileNames[1], "b.sav");
    EXPECT_EQ(state.directoryCount, 2);
    EXPECT_EQ(state.directoryNames[0], "../");
    EXPECT_EQ(state.directoryNames[1], "alt/");
}

}  // namespace
}  // namespace q4
