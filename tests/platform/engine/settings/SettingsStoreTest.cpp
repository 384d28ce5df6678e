// In-memory behaviour of SettingsStore and persistence of values across a reopen.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/settings/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace {

using engine::SettingsStore;
using engine::SettingsValue;
using testing_support::TempDir;

// A key with its typed value; the type held by the variant decides which setter and getter the
// helpers use.
struct Entry {
    std::string key;
    SettingsValue value;
};

std::vector<Entry> RoundTripCases() {
    using F = std::numeric_limits<float>;
    using I = std::numeric_limits<std::int32_t>;
    // Values where a conversion or a C string could lose something: range limits, signed zero,
    // NaN, quotes, invalid UTF-8 and embedded NULs. Literals with a NUL need an explicit length,
    // such as 6 + 1 + 5 = 12 for "before\0after", or the string would end at the NUL. The type of
    // each literal picks the stored type, so 0 is an integer and 0.0f a float.
    return {
        {"int.zero", 0},
        {"int.negative", -1},
        {"int.max", I::max()},
        {"int.min", I::min()},
        {"float.tenth", 0.1f},
        {"float.third", 1.0f / 3.0f},
        {"float.zero", 0.0f},
        {"float.negative-zero", -0.0f},
        {"float.max", F::max()},
        {"float.lowest", F::lowest()},
        {"float.min-normal", F::min()},
        {"float.denormal", F::denorm_min()},
        {"float.infinity", F::infinity()},
        {"float.negative-infinity", -F::infinity()},
        {"float.nan", F::quiet_NaN()},
        {"string.empty", std::string()},
        {"string.unicode", std::string("Ünïcødé ピアノ 🎹 ‏עברית")},
        {"string.quotes", std::string("it's \"quoted\"'); DROP TABLE settings; --")},
        {"string.escapes", std::string("back\\slash\nnew line\ttab %s ?1 :name")},
        {"string.nul", std::string("before\0after", 12)},
        {"string.invalid-utf8", std::string("\xff\xfe\xc3")},
        {"string.long", std::string(200000, 'x')},
        {"", std::string("empty key")},
        {"key with 'quotes' and \"doubles\"", 7},
        {"ключ/鍵/🎹", 0.5f},
        {std::string("nul\0key", 7), std::string("value of nul key")},
        {std::string(5000, 'k'), -42},
    };
}

// get_if() gives null for the types the variant does not hold, so exactly one setter runs for each
// entry.
void Put(SettingsStore& store, const Entry& e) {
    if (auto* i = std::get_if<std::int32_t>(&e.value)) store.SetInt(e.key, *i);
    if (auto* f = std::get_if<float>(&e.value)) store.SetFloat(e.key, *f);
    if (auto* s = std::get_if<std::string>(&e.value)) store.SetString(e.key, *s);
}

// Reads a key with the type of `expected` and checks it is the same value, floats bit for bit.
void ExpectStored(const SettingsStore& store, const Entry& e) {
    // The key is cut to 40 characters because one of the cases has a key 5000 characters long.
    SCOPED_TRACE("key '" + e.key.substr(0, 40) + "'");
    // Checked first because a getter answers with the default for a missing key. ASSERT leaves
    // only this helper, so the caller still goes on to the remaining entries.
    ASSERT_TRUE(store.HasKey(e.key));
    if (auto* i = std::get_if<std::int32_t>(&e.value)) {
        // The default is a number that no case stores, so a lost value or a wrong type cannot pass
        // as a match.
        EXPECT_EQ(store.GetInt(e.key, 12345), *i);
    } else if (auto* f = std::get_if<float>(&e.value)) {
        float got = store.GetFloat(e.key, 12345.0f);
        // NaN compares unequal even to itself, so it is tested by kind; its exact bits are not
        // required to survive.
        if (std::isnan(*f)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            // Comparing bits tells -0.0f from 0.0f, which == would treat as equal.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(*f))
                << got << " vs " << *f;
        }
    } else {
        // A non-empty default makes the empty-string case meaningful: a missing value would come
        // back as "default", not "".
        EXPECT_EQ(store.GetString(e.key, "default"), std::get<std::string>(e.value));
    }
}

// Reports a failed Open() with EXPECT, since ASSERT cannot be used in a function that returns a
// value, and so returns the store either way. Holding it by pointer lets a test end the store's
// life early with reset().
std::unique_ptr<SettingsStore> OpenStore(const std::filesystem::path& file) {
    auto store = std::make_unique<SettingsStore>();
    engine::SettingsStatus status = store->Open(file);
    EXPECT_TRUE(status.ok) << status.error;
    return store;
}

TEST(SettingsStoreTest, EveryTypeRoundTripsAcrossReopen) {
    TempDir dir;
    auto cases = RoundTripCases();
    {
        // The block closes this store before the reopen, so the second round of checks can only be
        // met from the file.
        auto store = OpenStore(dir / "settings.db");
        for (const auto& e : cases) Put(*store, e);
        for (const auto& e : cases) ExpectStored(*store, e);  // in memory before any save
        ASSERT_TRUE(store->Save().ok);
    }
    auto reopened = OpenStore(dir / "settings.db");
    for (const auto& e : cases) ExpectStored(*reopened, e);
    EXPECT_FALSE(reopened->HasKey("nul"));  // the key with a NUL byte is not cut short
    EXPECT_FALSE(reopened->HasUnsavedChanges());
}

TEST(SettingsStoreTest, SavedOverwriteReplacesTheStoredValue) {
    struct Overwrite {
        SettingsValue first;
        SettingsValue second;
    };
    // Besides plain changes, the pairs switch type under the same key and swap the sign of zero. A
    // store that compared floats with == would see no change from 0.0f to -0.0f and skip the
    // write.
    const Overwrite cases[] = {
        {1, 2},
        {7, std::string("seven")},
        {std::string("text"), 0.5f},
        {0.0f, -0.0f},  // equal as numbers, different values
        {-0.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f},
        {std::string("long value"), std::string()},
    };
    TempDir dir;
    {
        auto store = OpenStore(dir / "settings.db");
        for (size_t i = 0; i < std::size(cases); ++i)
            Put(*store, {std::to_string(i), cases[i].first});
        // This first save puts the rows in the file, so the second save has to replace existing
        // rows and not just insert new ones.
        ASSERT_TRUE(store->Save().ok);
        for (size_t i = 0; i < std::size(cases); ++i)
            Put(*store, {std::to_string(i), cases[i].second});
        ASSERT_TRUE(store->Save().ok);
    }
    auto reopened = OpenStore(dir / "settings.db");
    for (size_t i = 0; i < std::size(cases); ++i)
        ExpectStored(*reopened, {std::to_string(i), cases[i].second});
}

// A getter of another type does not convert: the string "7" read as an integer gives the caller's
// default of 3, not 7. Without an explicit default the result is 0.0f for a float and "" for a
// string.
TEST(SettingsStoreTest, ReadingWithAnotherTypeGivesTheDefault) {
    TempDir dir;
    auto store = OpenStore(dir / "settings.db");
    store->SetInt("i", 5);
    store->SetFloat("f", 2.5f);
    store->SetString("s", "7");
    // Run on the live store and again on a reopened one, which shows that the file keeps each
    // value's type and not only its text or number.
    auto check = [](const SettingsStore& s) {
        EXPECT_EQ(s.GetFloat("i", -1.5f), -1.5f);
        EXPECT_EQ(s.GetString("i", "def"), "def");
        EXPECT_EQ(s.GetInt("f", 99), 99);
        EXPECT_EQ(s.GetString("f"), "");
        EXPECT_EQ(s.GetInt("s", 3), 3);
        EXPECT_EQ(s.GetFloat("s"), 0.0f);
        EXPECT_EQ(s.GetInt("missing", 11), 11);
        EXPECT_TRUE(s.HasKey("i") && s.HasKey("f") && s.HasKey("s"));
    };
    check(*store);
    ASSERT_TRUE(store->Save().ok);
    check(*OpenStore(dir / "settings.db"));
}

TEST(SettingsStoreTest, UnsavedSetIsLostOnReopen) {
    TempDir dir;
    auto store = OpenStore(dir / "settings.db");
    store->SetInt("level", 1);
    ASSERT_TRUE(store->Save().ok);
    store->SetInt("level", 2);
    store->SetString("fresh", "never saved");
    EXPECT_EQ(store->GetInt("level"), 2);
    EXPECT_TRUE(store->HasUnsavedChanges());

    // A second store on the same file sees only what was saved, while the first is still open
    // and after it is gone (its destructor does not save).
    auto other = OpenStore(dir / "settings.db");
    EXPECT_EQ(other->GetInt("level"), 1);
    EXPECT_FALSE(other->HasKey("fresh"));
    // Destroys the first store while its changes are still unsaved; the reopen below must still
    // find level 1.
    store.reset();
    auto reopened = OpenStore(dir / "settings.db");
    EXPECT_EQ(reopened->GetInt("level"), 1);
    EXPECT_FALSE(reopened->HasKey("fresh"));
}

TEST(SettingsStoreTest, DeleteKeyIsImmediateInMemoryAndReachesDiskOnSave) {
    TempDir dir;
    auto store = OpenStore(dir / "settings.db");
    store->SetString("name", "Ada");
    store->SetInt("keep", 1);
    ASSERT_TRUE(store->Save().ok);

    // Gone from this store at once, while another store opened before the save still reads "Ada"
    // from the file.
    store->DeleteKey("name");
    EXPECT_FALSE(store->HasKey("name"));
    EXPECT_EQ(store->GetString("name", "gone"), "gone");
    {
        auto unsaved = OpenStore(dir / "settings.db");
        EXPECT_EQ(unsaved->GetString("name"), "Ada");
    }
    ASSERT_TRUE(store->Save().ok);
    auto saved = OpenStore(dir / "settings.db");
    EXPECT_FALSE(saved->HasKey("name"));
    EXPECT_EQ(saved->GetInt("keep"), 1);
}

TEST(SettingsStoreTest, SetAfterDeleteKeepsTheNewValue) {
    TempDir dir;
    auto store = OpenStore(dir / "settings.db");
    store->SetInt("k", 1);
    ASSERT_TRUE(store->Save().ok);
    // "k" is already in the file, so the pending delete and the later set meet on one key. The set
    // came last and must win; a save that ran the delete afterwards would lose the 2.
    store->DeleteKey("k");
    store->SetInt("k", 2);
    store->SetInt("new", 3);
    store->DeleteKey("new");  // set and deleted between saves: never reaches the file
    ASSERT_TRUE(store->Save().ok);
    auto reopened = OpenStore(dir / "settings.db");
    EXPECT_EQ(reopened->GetInt("k"), 2);
    EXPECT_FALSE(reopened->HasKey("new"));
}

TEST(SettingsStoreTest, DeleteAllClearsTheFileOnSave) {
    TempDir dir;
    auto store = OpenStore(dir / "settings.db");
    for (int i = 0; i < 20; ++i) store->SetInt("old." + std::to_string(i), i);
    ASSERT_TRUE(store->Save().ok);

    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("old.3"));
    // DeleteAll() covers only what existed when it was called. If Save() emptied the table after
    // writing the pending keys, this value would be lost.
    store->SetInt("old.5", 500);  // set again after DeleteAll: survives
    store->SetString("after", "x");
    // A temporary second store reads the file, where the old rows must remain until Save().
    EXPECT_EQ(OpenStore(dir / "settings.db")->GetInt("old.3"), 3);  // not saved yet

    ASSERT_TRUE(store->Save().ok);
    auto reopened = OpenStore(dir / "settings.db");
    for (int i = 0; i < 20; ++i) {
        // Key 5 is skipped because it was set again after DeleteAll(); the other 19 must be gone.
        if (i != 5) {
            EXPECT_FALSE(reopened->HasKey("old." + std::to_string(i))) << i;
        }
    }
    EXPECT_EQ(reopened->GetInt("old.5"), 500);
    EXPECT_EQ(reopened->GetString("after"), "x");
}

TEST(SettingsStoreTest, InMemoryStoreKeepsValuesAndSavesNothing) {
    TempDir dir;
    SettingsStore store;
    EXPECT_FALSE(store.IsPersistent());
    store.SetFloat("speed", 0.75f);
    // Without a file, Save() succeeds and still clears the unsaved mark, so callers need no
    // special case for an in-memory store.
    EXPECT_TRUE(store.Save().ok);
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetFloat("speed"), 0.75f);

    // Switching an opened store to memory drops the file and its contents.
    ASSERT_TRUE(store.Open(dir / "settings.db").ok);
    // Open() replaces the contents with those of the file, so values set in memory beforehand are
    // not merged in.
    EXPECT_FALSE(store.HasKey("speed"));
    // Left unsaved on purpose: OpenInMemory() drops pending changes along with the file path.
    store.SetInt("k", 1);
    store.OpenInMemory();
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_FALSE(store.HasKey("k"));
    EXPECT_TRUE(store.FilePath().empty());
}

TEST(SettingsStoreTest, CurrentIsAnInMemoryDefaultUntilAStoreIsInstalled) {
    TempDir dir;
    // Kept as a reference so that later checks can compare addresses and prove that the very same
    // default store comes back, not merely a similar one.
    SettingsStore& fallback = SettingsStore::Current();
    EXPECT_FALSE(fallback.IsPersistent());
    fallback.SetInt("boot", 1);
    EXPECT_EQ(SettingsStore::Current().GetInt("boot"), 1);
    {
        // The block ends this store's life while it is still installed, so the address check that
        // follows depends on its destruction resetting the current store.
        SettingsStore store;
        ASSERT_TRUE(store.Open(dir / "settings.db").ok);
        // Installs a pointer to a local object, so the store's lifetime stays with this block and
        // not with SettingsStore.
        SettingsStore::SetCurrent(&store);
        EXPECT_EQ(&SettingsStore::Current(), &store);
        SettingsStore::Current().SetInt("volume", 9);
        ASSERT_TRUE(SettingsStore::Current().Save().ok);
    }
    // A destroyed store is no longer current.
    EXPECT_EQ(&SettingsStore::Current(), &fallback);
    // The value was set and saved through Current(), so finding it in the file shows that those
    // calls reached the installed store.
    EXPECT_EQ(OpenStore(dir / "settings.db")->GetInt("volume"), 9);

    SettingsStore other;
    SettingsStore::SetCurrent(&other);
    // Uninstalls by hand while the store is still alive, the other way back to the default besides
    // destruction.
    SettingsStore::SetCurrent(nullptr);
    EXPECT_EQ(&SettingsStore::Current(), &fallback);
}

}  // namespace
