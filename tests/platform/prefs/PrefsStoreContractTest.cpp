// What every preference store promises, checked against each kind: the game cannot tell which
// one it is writing to.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "PrefsTestSupport.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/PrefsWriteError.h"
#include "platform/prefs/SqlitePrefsStore.h"

namespace platform {
namespace {

// Each kind offers Make(), which is all the typed fixture below asks of it.
struct InMemory {
    std::unique_ptr<PrefsStore> Make() { return std::make_unique<MemoryPrefsStore>(); }
};

// Owns the scratch folder as well, so the folder lasts as long as the kind object does.
struct OnDisk {
    prefs_test::ScratchFolder folder;
    std::unique_ptr<PrefsStore> Make() { return SqlitePrefsStore::Open(folder.StoreFile()); }
};

template <typename Kind>
class PrefsStoreContractTest : public ::testing::Test {
protected:
    // Declared before the store because members are built in order and destroyed in reverse:
    // Make() needs the finished kind, and the store has to close before its folder goes away.
    Kind kind_;
    std::unique_ptr<PrefsStore> owned_ = kind_.Make();
    PrefsStore& store = *owned_;
};

// Gives the typed tests readable names in place of type indices. A third kind would need its own
// branch, or it would be reported as SqlitePrefsStore.
struct KindName {
    template <typename Kind>
    static std::string GetName(int) {
        return std::is_same_v<Kind, InMemory> ? "MemoryPrefsStore" : "SqlitePrefsStore";
    }
};

using StoreKinds = ::testing::Types<InMemory, OnDisk>;
TYPED_TEST_SUITE(PrefsStoreContractTest, StoreKinds, KindName);

TYPED_TEST(PrefsStoreContractTest, MissingKeyReadsTheDefault) {
    // The fixture is a template, so its members are found only through this->; the local reference
    // keeps the test body short.
    PrefsStore& store = this->store;
    store.SetInt("present", 1);

    EXPECT_EQ(store.GetInt("absent"), 0);
    EXPECT_EQ(store.GetInt("absent", -7), -7);
    EXPECT_EQ(store.GetString("absent"), "");
    EXPECT_EQ(store.GetString("absent", "fallback"), "fallback");
    EXPECT_FALSE(store.HasKey("absent")) << "reading a key must not create it";
    EXPECT_TRUE(store.HasKey("present"));
}

// Reading a key as the wrong kind gives the default and never converts, not even the string "42"
// to the number 42.
TYPED_TEST(PrefsStoreContractTest, IntegersAndStringsAreKeptApart) {
    PrefsStore& store = this->store;
    store.SetInt("coins", 42);
    store.SetString("skin", "42");

    EXPECT_EQ(store.GetInt("coins"), 42);
    EXPECT_EQ(store.GetString("coins", "none"), "none");
    EXPECT_EQ(store.GetString("skin"), "42");
    EXPECT_EQ(store.GetInt("skin", -1), -1);

    // Writing the other kind replaces the old value entirely.
    store.SetString("coins", "many");
    store.SetInt("skin", 3);
    EXPECT_EQ(store.GetInt("coins", -1), -1);
    EXPECT_EQ(store.GetString("coins"), "many");
    EXPECT_EQ(store.GetString("skin", "none"), "none");
    EXPECT_EQ(store.GetInt("skin"), 3);
}

TYPED_TEST(PrefsStoreContractTest, DeleteRemovesOnlyThatKey) {
    PrefsStore& store = this->store;
    store.SetInt("best", 1200);
    store.SetString("name", "Ada");

    store.DeleteKey("best");
    EXPECT_FALSE(store.HasKey("best"));
    EXPECT_EQ(store.GetInt("best", -1), -1);
    EXPECT_EQ(store.GetString("name"), "Ada");

    // Deleting a key that was never stored is allowed and does nothing.
    EXPECT_NO_THROW(store.DeleteKey("never-stored"));
    store.SetInt("best", 900);
    EXPECT_EQ(store.GetInt("best"), 900);
}

TYPED_TEST(PrefsStoreContractTest, AllEntriesListsEveryKeySortedByKey) {
    PrefsStore& store = this->store;
    store.SetString("name", "Ada");
    store.SetInt("best", 1200);
    store.SetInt("Zone", 4);  // capitals sort before small letters
    store.SetInt("coins", 5);
    // The key changes kind twice and must still end up as a single entry holding the last value,
    // 1300.
    store.SetString("best", "forgotten");
    store.SetInt("best", 1300);
    store.DeleteKey("coins");

    const std::vector<PrefsEntry> expected = {{"Zone", 4}, {"best", 1300}, {"name", std::string("Ada")}};
    EXPECT_EQ(store.AllEntries(), expected);
}

TYPED_TEST(PrefsStoreContractTest, ABatchStoresEveryEntryReplacingOtherKinds) {
    PrefsStore& store = this->store;
    store.SetString("coins", "many");
    store.SetInt("untouched", 7);

    // The batch turns a stored string into an integer, names one key twice and leaves another key
    // alone. Entries apply in order, so coins ends at 35, not 40.
    store.SetBatch({{"coins", 40}, {"skins", std::string("Red,")}, {"coins", 35}});

    const std::vector<PrefsEntry> expected = {{"coins", 35}, {"skins", std::string("Red,")}, {"untouched", 7}};
    EXPECT_EQ(store.AllEntries(), expected) << "a key given twice keeps its last value";
    EXPECT_NO_THROW(store.SetBatch({}));
    EXPECT_EQ(store.AllEntries(), expected);
}

TEST(SqlitePrefsStoreBatchTest, ABatchIsOnDiskWhenTheCallReturns) {
    prefs_test::ScratchFolder folder;
    // The store is a temporary that is destroyed at the end of this statement, so the second Open
    // can only find what reached the file.
    SqlitePrefsStore::Open(folder.StoreFile())->SetBatch({{"coins", 3}, {"skin", std::string("Star")}});

    const std::vector<PrefsEntry> expected = {{"coins", 3}, {"skin", std::string("Star")}};
    EXPECT_EQ(SqlitePrefsStore::Open(folder.StoreFile())->AllEntries(), expected);
}

// The accepted entry comes before the refused one, so a store that wrote entry by entry would
// already hold coins = 60 when it threw. The value still being 100 shows that a batch is applied
// whole or not at all.
TEST(MemoryPrefsStoreBatchTest, ARefusedKeyInABatchChangesNothing) {
    MemoryPrefsStore store;
    store.SetInt("coins", 100);
    store.RefuseKey("skins");

    EXPECT_THROW(store.SetBatch({{"coins", 60}, {"skins", std::string("Red,")}}), PrefsWriteError);
    EXPECT_EQ(store.AllEntries(), (std::vector<PrefsEntry>{{"coins", 100}}));
    EXPECT_NO_THROW(store.SetInt("coins", 60)) << "only the refused key is refused";
}

}  // namespace
}  // namespace platform
