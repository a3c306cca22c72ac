// The owning lists: the sorted object list with its leftmost search, the design list, and the
// identifier cache's order.
#include "scheduler/nt/obj_list.h"
#include "scheduler/nt/sid_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace scheduler {
namespace {

struct ListedEntry {
    int key;
    std::string tag;
    int* freed = nullptr;
    ~ListedEntry() {
        if (freed) ++*freed;
    }
};

TObjectList<ListedEntry> keyed_list() {
    return TObjectList<ListedEntry>([](const ListedEntry& a, const ListedEntry& b) { return a.key - b.key; });
}

std::string keys_and_tags(const TObjectList<ListedEntry>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.Count(); ++i)
        out += std::to_string(list.Items(i).key) + list.Items(i).tag + " ";
    return out;
}

TEST(NtListsTest, ObjectListKeepsItsOrderAndFindsTheLeftmostEqualEntry) {
    auto list = keyed_list();
    int freed = 0;
    for (auto [key, tag] : std::vector<std::pair<int, std::string>>{{5, "a"}, {1, "b"}, {5, "c"}, {3, "d"}, {5, "e"}, {9, "f"}})
    {
        auto entry = std::make_unique<ListedEntry>();
        entry->key = key;
        entry->tag = tag;
        entry->freed = &freed; // counted only for the list's own objects
        list.Insert(std::move(entry));
    }
    // Equal entries are accepted; a new one goes before those equal to it.
    EXPECT_EQ(keys_and_tags(list), "1b 3d 5e 5c 5a 9f ");

    struct Row {
        int key;
        std::size_t position;
        bool found;
    };
    const Row rows[] = {{0, 0, false}, {1, 0, true}, {2, 1, false}, {5, 2, true}, {6, 5, false}, {9, 5, true}, {10, 6, false}};
    for (const Row& row : rows) {
        bool found = !row.found;
        EXPECT_EQ(list.Search(ListedEntry{row.key, ""}, &found), row.position) << row.key;
        EXPECT_EQ(found, row.found) << row.key;
    }

    list.Delete(2); // the list owns its entries
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(keys_and_tags(list), "1b 3d 5c 5a 9f ");
    EXPECT_THROW(list.Delete(5), std::out_of_range);
    list.Clear();
    EXPECT_EQ(freed, 6);
    EXPECT_EQ(list.Count(), 0u);
    bool found = true;
    EXPECT_EQ(list.Search(ListedEntry{1, ""}, &found), 0u);
    EXPECT_FALSE(found);
}

TEST(NtListsTest, DesignListOwnsItsObjectsUnlessToldOtherwise) {
    int freed = 0;
    {
        TDesignList<ListedEntry> owning;
        EXPECT_TRUE(owning.OwnsObjects());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(owning.Add(new ListedEntry{i, "", &freed}), static_cast<std::size_t>(i));
        owning.Delete(1);
        EXPECT_EQ(freed, 1);
        EXPECT_EQ(owning.Count(), 3u);
        EXPECT_EQ(owning.Items(1)->key, 2);
        EXPECT_EQ(owning.IndexOf(owning.Items(2)), 2);
        EXPECT_EQ(owning.IndexOf(nullptr), -1);
        owning.Clear();
        EXPECT_EQ(freed, 4);
        owning.Add(new ListedEntry{7, "", &freed});
    }
    EXPECT_EQ(freed, 5); // destroying the list frees what it owns

    ListedEntry kept{1, "", &freed};
    {
        TDesignList<ListedEntry> borrowing(false);
        borrowing.Add(&kept);
        borrowing.Delete(0);
        borrowing.Add(&kept);
    }
    EXPECT_EQ(freed, 5);
    kept.freed = nullptr;
}

TEST(NtListsTest, SidStoreComparesByLengthThenUnsignedBytes) {
    using Bytes = std::vector<unsigned char>;
    EXPECT_LT(CompareSidBytes(Bytes{9, 9}, Bytes{0, 0, 0}), 0);  // shorter first, whatever the bytes
    EXPECT_GT(CompareSidBytes(Bytes{0x80}, Bytes{0x7F}), 0);    // unsigned bytes
    EXPECT_EQ(CompareSidBytes(Bytes{1, 2}, Bytes{1, 2}), 0);

    TSidStore store;
    const Bytes a = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};
    const Bytes b = {1, 0, 0, 0, 0, 0, 0, 5};
    store.Add(a.data(), a.size(), "SYSTEM", "");
    store.Add(b.data(), b.size(), "", "NT AUTHORITY");
    EXPECT_EQ(store.Items(0).Length(), 8u);
    const TSidHolder* hit = store.Find(a.data(), a.size());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->AccountName, "SYSTEM");
    const Bytes c = {1, 1, 0, 0, 0, 0, 0, 5, 19, 0, 0, 0};
    EXPECT_EQ(store.Find(c.data(), c.size()), nullptr);
}

} // namespace
} // namespace scheduler
