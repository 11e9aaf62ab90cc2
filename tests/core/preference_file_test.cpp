/*
 * Checks the preference reader and writer in two ways: tables of exact bytes with their expected
 * outcome, and random input compared with a plain second implementation, PlainGroups for reading
 * and PlainWriter for writing. Dump flattens what the reader reports into one string, and
 * PlainDump builds the same form from the plain reading, so the two compare directly. The
 * fixture's ReadDump and Written share one path, so a call replaces the file the last one left.
 * The random generators have fixed seeds, so a failing round comes back when the same build runs
 * again.
 */
#include "core/preference_reader.h"
#include "core/preference_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core_test_util.h"
#include "support/bound_by_permissions.h"

namespace tonvaro {
namespace {

using namespace std::string_literals;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// What the reader sees, as one line: "{top keys}[group]{keys}...", each key as "name=value;".
std::string Dump(PreferenceFileReader& file) {
    std::string out;
    // Serves the top level and the groups alike: right after RestartGroups the reader stands
    // before the first group, so the first braces have no name in front. "top = 1\r\n[A]" gives
    // "{top=1;}[A]{}".
    const auto keys = [&] {
        out += '{';
        file.StartKeys();
        while (file.NextKey()) {
            out += std::string(file.KeyName()) + "=" + std::string(file.KeyValue()) + ";";
        }
        out += '}';
    };
    // Makes the result independent of how far the caller has already read in this file.
    file.RestartGroups();
    keys();
    while (file.NextGroup()) {
        out += "[" + std::string(file.GroupName()) + "]";
        keys();
    }
    return out;
}

// The test framework makes a new fixture for each test, so path_ names no file until the test
// writes one, and a count of the folder's entries sees only what that test left there.
class PreferenceFileTest : public ::testing::Test {
  protected:
    // The bytes stay in path_ after the return, so a test can open the same file again with a
    // reader of its own.
    std::string ReadDump(std::string_view bytes) {
        WriteBytes(path_, bytes);
        PreferenceFileReader file;
        EXPECT_TRUE(file.OpenForReading(path_));
        return Dump(file);
    }

    // Runs the given calls on a fresh writer and returns the bytes on disk. Close has to come
    // before the read, since the file is not written until then.
    std::string Written(const std::function<void(PreferenceFileWriter&)>& write) {
        PreferenceFileWriter file;
        EXPECT_TRUE(file.CreateForWriting(path_));
        write(file);
        EXPECT_EQ(file.Close(), SaveResult::saved);
        return ReadBytes(path_);
    }

    // Must stand before path_, whose initialiser asks it for a file name: members are initialised
    // in the order of their declaration.
    TempFolder folder_;
    std::string path_ = folder_.File("test.ini");
};

TEST_F(PreferenceFileTest, ReadsTheDialect) {
    struct Case {
        std::string bytes;
        std::string seen;
    };
    // The expected texts are in Dump's form, so even an empty file gives "{}". A line without "="
    // is a key with an empty value ("lone" gives "lone=;"), and "=v" is a key with an empty name.
    // In "a = b = c" the key is "a" and the value "b = c", shown as "a=b = c;".
    const Case cases[] = {
        {"", "{}"},
        {"\xEF\xBB\xBF", "{}"},
        {"\r\n\n\r \t \r\n", "{}"},
        {"[G]\r\nk = v\r\n", "{}[G]{k=v;}"},
        // LF only, CR only, mixed runs, indented and blank lines read alike.
        {"[G]\nk = v\n", "{}[G]{k=v;}"},
        {"[G]\rk = v", "{}[G]{k=v;}"},
        {"\r\n  \t[G]\r\r\n\n  \t k = v  \r\n", "{}[G]{k=v;}"},
        {"top = 1\r\n[A]\r\n[B]\r\nb=2", "{top=1;}[A]{}[B]{b=2;}"},
        {"; comment\r\n[G]\r\n;k = v\r\n  ; x\r\nk2 = v2", "{}[G]{k2=v2;}"},
        // Only the first "=" ends the key; blanks around it are not part of key or value.
        {"[G]\r\na = b = c\r\nkey\t =\t  \r\nlone\r\n=v", "{}[G]{a=b = c;key=;lone=;=v;}"},
        // The group name ends at the first "]" or at the end of the line, and is not trimmed.
        {"[a]b]tail\r\n[ spaced \r\n[]\r\n", "{}[a]{}[ spaced ]{}[]{}"},
        {"[G]\r\nk = \x00v\x00\r\n\x00 = z"s, "{}[G]{k=\x00v\x00;\x00=z;}"s},
        {"[G]\r\nk = v", "{}[G]{k=v;}"},
        {"[G]\r\nk=1\r\nk=2", "{}[G]{k=1;k=2;}"},
        // Two bytes of a byte-order mark are no mark.
        {"\xEF\xBB", "{\xEF\xBB=;}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadDump(c.bytes), c.seen) << c.bytes;
    }
}

// The dialect read the plain way: split at every CR and LF, then look at each line alone. The
// first group has no name and holds the top-level keys.
struct PlainGroup {
    std::string name;
    // In file order with duplicates kept: NextKey has to give both of two equal names, while a
    // lookup takes the first.
    std::vector<std::pair<std::string, std::string>> keys;
};

// Starts with one unnamed group, so groups.back() exists for keys that come before any "[" line. A
// byte-order mark gets no treatment here; the random files compared with this function hold no
// byte 0xEF.
std::vector<PlainGroup> PlainGroups(std::string_view bytes) {
    std::vector<PlainGroup> groups(1);
    std::size_t begin = 0;
    // A begin equal to the size still gives one last, empty line, which is skipped below. "k=v\n"
    // has 4 bytes: the first line ends at 3 and begin becomes 4, the empty line ends at 4 and
    // begin becomes 5, which stops the loop.
    while (begin <= bytes.size()) {
        std::size_t end = begin;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') {
            ++end;
        }
        std::string_view line = bytes.substr(begin, end - begin);
        // Steps over one byte only, so CR LF counts as two line ends with an empty line between
        // them, which is dropped like any blank line.
        begin = end + 1;
        while (!line.empty() && IsBlank(line.front())) {
            line.remove_prefix(1);
        }
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            line.remove_prefix(1);
            // Without a "]" find returns npos and substr takes the rest of the line. "[a]b]tail"
            // gives "a", and "[ spaced " gives " spaced " with its blanks.
            groups.push_back({std::string(line.substr(0, line.find(']'))), {}});
            continue;
        }
        const std::size_t equals = line.find('=');
        const std::string_view name = TrimBlanks(line.substr(0, equals));
        // The case without "=" needs its own branch: npos + 1 wraps to 0, and the whole line would
        // become the value as well as the name.
        const std::string_view value = equals == std::string_view::npos
                                           ? std::string_view()
                                           : TrimBlanks(line.substr(equals + 1));
        groups.back().keys.emplace_back(name, value);
    }
    return groups;
}

std::string PlainDump(std::string_view bytes) {
    std::string out;
    for (const PlainGroup& group : PlainGroups(bytes)) {
        // The text is empty only at the first group, which opens the braces without a name; each
        // later group closes the one before it. "k=1\n[G]" grows from "{k=1;" to "{k=1;}[G]{", and
        // the return adds the last "}".
        out += out.empty() ? "{" : "}[" + group.name + "]{";
        for (const auto& [name, value] : group.keys) {
            out += name + "=" + value + ";";
        }
    }
    return out + "}";
}

TEST_F(PreferenceFileTest, ReaderAgreesWithThePlainRulesOnRandomBytes) {
    static constexpr char kAlphabet[] = {'\r', '\n', ' ', '\t', '[',  ']',   ';',
                                         '=',  'a',  'B', 'c',  '\0', '\xE4'};
    std::mt19937 random(11);
    // The braced list adds no terminating zero, so the array's size is the number of its letters,
    // 13, and the last index is 12. The '\0' in it is a letter like the others.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kAlphabet - 1);
    std::uniform_int_distribution<std::size_t> length(0, 60);
    for (int round = 0; round < 500; ++round) {
        std::string bytes(length(random), ' ');
        for (char& c : bytes) {
            c = kAlphabet[letter(random)];
        }
        // Stops at the first file that differs; PrintToString makes its control bytes and zeros
        // readable in the message.
        ASSERT_EQ(ReadDump(bytes), PlainDump(bytes)) << ::testing::PrintToString(bytes);
    }
}

std::string Describe(const FileStart& start) {
    // Indexed by the enumerator's value, so these texts must stand in the order of the enumerators
    // of FileStart::Kind.
    static constexpr const char* kKinds[] = {"blank", "group", "no group", "undecided"};
    std::string out = kKinds[static_cast<int>(start.kind)];
    if (start.kind == FileStart::Kind::group) {
        out += " [" + start.firstGroup + "]";
    }
    // An undecided start is given as the bare word even when keys were seen, so the comparison of
    // prefixes has one text to look for. A decided one shows them: "x\n[G" gives "group [G] after
    // keys".
    const bool decided = start.kind != FileStart::Kind::undecided;
    return out + (decided && start.topLevelKeys ? " after keys" : "");
}

TEST(FileStartTest, TellsTheFirstGroupFromTheFirstBytes) {
    const struct {
        std::string bytes;
        // False says that more bytes may follow. "; c\r\n" as a whole file is "no group", but ";
        // c\r\n \r\n" as a beginning is undecided, because a group may still come. In the same way
        // "[Optio" waits for its "]".
        bool whole;
        std::string seen;
    } cases[] = {
        {"", true, "blank"},
        {"\xEF\xBB\xBF \r\n\t", true, "blank"},
        {"; c\r\n", true, "no group"},
        {"k = v\r\n; c", true, "no group after keys"},
        {"; c\r\n  \t[Optionen] rest\r\nk = v", true, "group [Optionen]"},
        {"x\n[G", true, "group [G] after keys"},
        {"\xEF\xBB\xBF[\xC3\x84rzte]", true, "group [\xC4rzte]"},
        {"\xEF\xBB\xBF[\xE2\x82\xAC]", true, "group []"},
        {"[\xC3\x84rzte]", true, "group [\xC3\x84rzte]"},
        // Cut off by the end of the bytes read: decided only where the rest cannot matter.
        {"[Optionen]", false, "group [Optionen]"},
        {"[Optio", false, "undecided"},
        {"; a comment that goes on", false, "undecided"},
        {"; c\r\n \r\n", false, "undecided"},
        {"", false, "undecided"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(DescribeFileStart(c.bytes, c.whole)), c.seen)
            << ::testing::PrintToString(c.bytes);
    }
}

// Whatever the bytes, the whole file is described as the reader reads it, and a prefix either
// is undecided or says the same.
TEST_F(PreferenceFileTest, TheFileStartAgreesWithTheReader) {
    // 0xC3 opens a two-byte UTF-8 character, but no letter here can complete it. A group name
    // holding it is therefore malformed in the files with a mark and an ordinary eight-bit name in
    // the others.
    static constexpr char kAlphabet[] = {'\r', '\n', ' ', '\t', '[', ']', ';', '=', 'a', '\xC3'};
    std::mt19937 random(13);
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kAlphabet - 1);
    std::uniform_int_distribution<std::size_t> length(0, 30);
    for (int round = 0; round < 1000; ++round) {
        // Even rounds begin with the three bytes of the UTF-8 mark; the loop below starts at index
        // 3 there so that it does not overwrite them.
        std::string bytes = round % 2 == 0 ? "\xEF\xBB\xBF" : "";
        bytes.resize(bytes.size() + length(random), ' ');
        for (std::size_t i = round % 2 == 0 ? 3 : 0; i < bytes.size(); ++i) {
            bytes[i] = kAlphabet[letter(random)];
        }
        WriteBytes(path_, bytes);
        PreferenceFileReader file;
        ASSERT_TRUE(file.OpenForReading(path_));
        const std::string whole = Describe(DescribeFileStart(bytes, true));
        // HasLines is asked first, because NextGroup returns false both for a blank file and for
        // one that has lines but no group.
        std::string read = !file.HasLines()   ? "blank"
                           : file.NextGroup() ? "group [" + std::string(file.GroupName()) + "]"
                                              : "no group";
        // The reader's text never says " after keys", so only as much of the description is
        // compared as the reader's text is long: "no group after keys" is cut to "no group".
        ASSERT_EQ(whole.substr(0, read.size()), read) << ::testing::PrintToString(bytes);
        // Tries each proper prefix, the empty one included. In the rounds with a mark, cuts at 1
        // and 2 fall inside the mark itself. A wrong guess from too few bytes shows as a text that
        // is neither "undecided" nor the description of the whole file.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            const std::string part = Describe(DescribeFileStart(bytes.substr(0, cut), false));
            ASSERT_TRUE(part == "undecided" || part == whole)
                << ::testing::PrintToString(bytes) << " cut at " << cut << ": " << part;
        }
    }
}

// Random walks through random files: groups skipped or entered, keys walked partly, lookups
// in between, all against the plain reading.
TEST_F(PreferenceFileTest, ReaderAgreesWithThePlainRulesWhateverIsAskedInWhatOrder) {
    static constexpr const char* kPieces[] = {"\r\n", "\n", "\r", " ", "\t", "[",   "]",
                                              ";",    "=",  "a",  "A", "b",  "kEy", "KeY"};
    std::mt19937 random(5);
    // Gives 0 to n - 1 and needs n above 0: for 0 the upper bound would wrap to the largest
    // size_t.
    const auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    for (int round = 0; round < 400; ++round) {
        std::string bytes;
        // Some files are mostly keys, so that large groups are looked up through the index.
        const bool keys = below(2) == 0;
        for (std::size_t n = below(keys ? 300 : 80); n > 0; --n) {
            // In a file of keys about two pieces in three are whole lines such as "\r\nk17 = v" or
            // "\nK17 = v". With only 30 numbers to draw from, names repeat within a group, also in
            // the other case, which tests that the first one is found.
            bytes += keys && below(3) != 0
                         ? (below(2) ? "\r\nk" : "\nK") + std::to_string(below(30)) + " = v"
                         : kPieces[below(std::size(kPieces))];
        }
        WriteBytes(path_, bytes);
        const std::vector<PlainGroup> plain = PlainGroups(bytes);
        PreferenceFileReader file;
        ASSERT_TRUE(file.OpenForReading(path_));
        // Where the reader should stand in the plain reading: the group's index, 0 being the top
        // level, and the index of the key that the next NextKey has to give.
        std::size_t group = 0;
        std::size_t key = 0;
        for (int step = 0; step < 60; ++step) {
            const PlainGroup& current = plain[group];
            switch (below(5)) {
                case 0:
                    file.RestartGroups();
                    // RestartGroups alone must bring the key walk back to the first top-level key;
                    // no StartKeys follows it here.
                    group = key = 0;
                    break;
                case 1: {
                    // At the last group NextGroup has to fail and change nothing: the group's name
                    // stays, and the key walk goes on where it was, so key is not set back either.
                    const bool more = group + 1 < plain.size();
                    ASSERT_EQ(file.NextGroup(), more) << bytes;
                    if (more) {
                        ++group;
                        key = 0;
                    }
                    ASSERT_EQ(file.GroupName(), plain[group].name) << bytes;
                    break;
                }
                case 2: {
                    // Behind the last key NextKey keeps failing, and name and value read as empty
                    // rather than as those of the last key.
                    const bool more = key < current.keys.size();
                    ASSERT_EQ(file.NextKey(), more) << bytes;
                    ASSERT_EQ(file.KeyName(), more ? current.keys[key].first : "") << bytes;
                    ASSERT_EQ(file.KeyValue(), more ? current.keys[key].second : "") << bytes;
                    key += more ? 1 : 0;
                    break;
                }
                // Two steps in five look up a key. Neither group nor key changes here, so a lookup
                // that moved the reader's key walk would show at a later NextKey.
                default: {
                    // The test for an empty group comes first, since below must not be called with
                    // 0. Otherwise one lookup in four takes a made-up name, which the group may or
                    // may not hold.
                    std::string name = current.keys.empty() || below(4) == 0
                                           ? "k" + std::to_string(below(30))
                                           : current.keys[below(current.keys.size())].first;
                    // Raises a random part of the letters, so most lookups spell the name
                    // differently from the file. The cast to unsigned char is needed because
                    // toupper is undefined for negative values other than EOF.
                    for (char& c : name) {
                        c = below(2)
                                ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                                : c;
                    }
                    std::string expected = "-";
                    // The first match wins, and a key found with an empty value gives the empty
                    // text; "-" is left only when no key matches.
                    for (const auto& [k, v] : current.keys) {
                        if (EqualNamesIgnoringCase(k, name)) {
                            expected = v;
                            break;
                        }
                    }
                    ASSERT_EQ(file.ReadText(name, "-"), expected) << bytes << " / " << name;
                    break;
                }
            }
        }
    }
}

TEST_F(PreferenceFileTest, LookupsMatchLettersWithoutCaseAndFindTheFirstKey) {
    WriteBytes(path_,
               "k = top\r\n[Gr]\r\nTitel = a\r\ntitel = b\r\nPriorit\xE4t = 5\r\nN = 12abc\r\n"
               "Empty =\r\n[Other]\r\nother = 1\r\n");
    PreferenceFileReader file;
    ASSERT_TRUE(file.OpenForReading(path_));
    EXPECT_EQ(file.ReadText("k", "-"), "top");
    ASSERT_TRUE(file.NextGroup());
    EXPECT_EQ(file.ReadText("TITEL", "-"), "a");
    EXPECT_EQ(file.ReadText("PRIORIT\xE4T", "-"), "5");
    // Only the letters A to Z are matched without case: 0xC4 and 0xE4 are capital and small ä in
    // Windows-1252 but count as different bytes, so the default comes back.
    EXPECT_EQ(file.ReadText("PRIORIT\xC4T", "-"), "-");
    // "other" stands in the next group and "k" at the top level: a lookup sees the current group
    // alone.
    EXPECT_EQ(file.ReadText("other", "-"), "-");
    EXPECT_EQ(file.ReadText("k", "-"), "-");
    // Digits are read up to the first other character, so "12abc" is 12. A key that is there but
    // empty is 0; the default is for a missing key only.
    EXPECT_EQ(file.ReadNumber("N", 7), 12);
    EXPECT_EQ(file.ReadNumber("Empty", 7), 0);
    EXPECT_EQ(file.ReadNumber("Missing", 7), 7);
    ASSERT_TRUE(file.NextGroup());
    // A failed step leaves the reader in the last group, whose name can still be read.
    EXPECT_FALSE(file.NextGroup());
    EXPECT_EQ(file.GroupName(), "Other");
}

TEST_F(PreferenceFileTest, LookupsInALargeGroupUseTheSameRules) {
    std::string bytes = "[Big]\r\n";
    for (int i = 0; i < 1000; ++i) {
        bytes += "Key" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
    }
    // Adds a second "key5", which must lose to the first, and a comment that looks like a key and
    // must not be found as one. "Key1" in the next group shows whether lookups still answer from
    // the large group after the step.
    bytes += "key5 = duplicate\r\n; comment = no\r\n[Next]\r\nKey1 = next\r\n";
    WriteBytes(path_, bytes);
    PreferenceFileReader file;
    ASSERT_TRUE(file.OpenForReading(path_));
    ASSERT_TRUE(file.NextGroup());
    EXPECT_EQ(file.ReadNumber("KEY999", -1), 999);
    EXPECT_EQ(file.ReadText("key5", "-"), "5");
    EXPECT_EQ(file.ReadText("; comment", "-"), "-");
    EXPECT_EQ(file.ReadText("Key1000", "-"), "-");
    ASSERT_TRUE(file.NextGroup());
    // The large group held 1 for this name, and it also had a "Key2", which this group lacks: both
    // answers must come from the new group.
    EXPECT_EQ(file.ReadText("Key1", "-"), "next");
    EXPECT_EQ(file.ReadText("Key2", "-"), "-");
}

TEST_F(PreferenceFileTest, Utf8WithMarkReadsLikeTheEightBitFile) {
    // The literals are split after \xDF because a hex escape takes all hex digits that follow, and
    // the "e" would become part of it.
    const std::string latin =
        "[Gr\xFC\xDF"
        "e]\r\nK\xE4y = W\xE9rt \xFF\r\nplain = x\r\n";
    const std::string utf8 =
        "\xEF\xBB\xBF[Gr\xC3\xBC\xC3\x9F"
        "e]\r\nK\xC3\xA4y = W\xC3\xA9rt \xC3\xBF\r\nplain = x\r\n";
    // The UTF-8 texts arrive as single bytes, 0xC3 0xBC as 0xFC for example, so both files give
    // the same dump.
    EXPECT_EQ(ReadDump(utf8), ReadDump(latin));

    WriteBytes(path_, utf8);
    PreferenceFileReader file;
    ASSERT_TRUE(file.OpenForReading(path_));
    EXPECT_TRUE(file.IsUtf8());
    ASSERT_TRUE(file.NextGroup());
    // Names to look up are given in the eight-bit form for a UTF-8 file too.
    EXPECT_EQ(file.ReadText("k\xE4Y", "-"), "W\xE9rt \xFF");
}

TEST_F(PreferenceFileTest, Utf8TextsBeyondLatin1OrMalformedReadAsEmpty) {
    struct Case {
        std::string value;
        std::string seen;
    };
    // One bad or too high character empties the whole text: of "a" and U+0100 not even the "a" is
    // left. The last case holds both ends of the upper half that still fits, U+00A0 and U+00FF.
    const Case cases[] = {
        {"\xE2\x82\xAC", ""},      // U+20AC, above U+00FF
        {"a\xC4\x80", ""},         // U+0100
        {"\xC3", ""},              // cut short at the end
        {"\xC3(", ""},             // bad trail byte
        {"\xC1\xA9", ""},          // overlong
        {"\xBF", ""},              // lone trail byte
        {"\xF0\x9F\x8E\xB5", ""},  // U+1F3B5
        {"\xC2\xA0x\xC3\xBF", "\xA0x\xFF"},
    };
    for (const Case& c : cases) {
        // Puts the same bytes into a key's value and into a group's name, since both have to be
        // converted by the same rule.
        WriteBytes(path_, "\xEF\xBB\xBF[G]\r\nk = " + c.value + "\r\n[" + c.value + "]\r\n");
        PreferenceFileReader file;
        ASSERT_TRUE(file.OpenForReading(path_));
        ASSERT_TRUE(file.NextGroup());
        // The expected empty text differs from the default "-": the key is found, only its value
        // is empty.
        EXPECT_EQ(file.ReadText("k", "-"), c.seen);
        ASSERT_TRUE(file.NextKey());
        EXPECT_EQ(file.KeyValue(), c.seen);
        ASSERT_TRUE(file.NextGroup());
        EXPECT_EQ(file.GroupName(), c.seen);
    }
}

TEST_F(PreferenceFileTest, ReadsOddBytesWithoutHarm) {
    // Three MiB in one line, used as value, group name and key name, to show that no length limit
    // cuts them.
    const std::string huge(3 << 20, 'x');
    struct Case {
        std::string bytes;
        std::string seen;
    };
    // In the last case the mark makes the file UTF-8; 0xFF 0xFE and the lone 0xC3 are malformed
    // there, so one key with empty name and empty value remains.
    const Case cases[] = {
        {"[G]\r\nk = " + huge, "{}[G]{k=" + huge + ";}"},
        {"[" + huge + "\n" + huge, "{}[" + huge + "]{" + huge + "=;}"},
        {std::string(1 << 20, '\n') + "k=v", "{k=v;}"},
        {std::string(1 << 20, '\r') + "[G" + std::string(1 << 20, ' '),
         "{}[G" + std::string(1 << 20, ' ') + "]{}"},
        {"\x00\x00\x00"s, "{\x00\x00\x00=;}"s},
        {"\xEF\xBB\xBF\xFF\xFE = \xC3", "{=;}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadDump(c.bytes), c.seen);
    }
    // Numbers outside the range of int: the first must agree with DecimalValue, whatever that
    // returns, and the second, one below INT_MIN, is expected to come out as INT_MAX.
    WriteBytes(path_, "[G]\r\nn = 99999999999999999999999\r\nm = -2147483649");
    PreferenceFileReader file;
    ASSERT_TRUE(file.OpenForReading(path_));
    ASSERT_TRUE(file.NextGroup());
    EXPECT_EQ(file.ReadNumber("n", 0), DecimalValue("99999999999999999999999"));
    EXPECT_EQ(file.ReadNumber("m", 0), INT_MAX);
}

// A reader that gives back what lies behind it reads forward as any other; going back releases
// the file rather than reading bytes that are gone.
TEST_F(PreferenceFileTest, AReaderThatGivesBackWhatItReadReadsTheSameForward) {
    std::string bytes = "; head\r\n";
    for (int g = 0; g < 3000; ++g) {
        bytes += "[G" + std::to_string(g) + "]\r\n";
        for (int k = 0; k < 10; ++k) {
            bytes += "Key" + std::to_string(k) + " = " +
                     std::string(300, static_cast<char>('a' + k)) + "\r\n";
        }
    }
    // 3000 groups of ten lines with 309 bytes each make about 9.3 million bytes, above the 8 MiB
    // (8,388,608) asked for here. A smaller file might be read to its end before enough was given
    // back.
    ASSERT_GT(bytes.size(), std::size_t{8} << 20) << "several steps of what is given back";
    // Taken by a reader that gives nothing back, as the text to compare with; the file stays in
    // path_ for the second reader.
    const std::string whole = ReadDump(bytes);
    PreferenceFileReader file;
    ASSERT_TRUE(file.OpenForReading(path_));
    file.ReleaseBehind();
    // Dump begins with RestartGroups, which must still work here because nothing has been read
    // yet.
    EXPECT_EQ(Dump(file), whole);
    // Now everything lies behind the reader. Going back leaves it without a file, so it finds no
    // group and lookups return their default.
    file.RestartGroups();
    EXPECT_FALSE(file.NextGroup());
    EXPECT_EQ(file.ReadText("Key1", "-"), "-");
}

TEST_F(PreferenceFileTest, OpenFailsForNothingAndForFolders) {
    PreferenceFileReader file;
    EXPECT_FALSE(file.OpenForReading(folder_.File("missing")));
    EXPECT_FALSE(file.OpenForReading(folder_.path()));
    // After a failed open the reader behaves like one on an empty file: no groups, and each lookup
    // gives its default.
    EXPECT_FALSE(file.NextGroup());
    EXPECT_EQ(file.ReadText("k", "fallback"), "fallback");
    EXPECT_EQ(file.ReadNumber("k", 3), 3);
}

TEST_F(PreferenceFileTest, WritesLinesInTheirPlaces) {
    struct Case {
        const char* what;
        std::function<void(PreferenceFileWriter&)> write;
        std::string bytes;
    };
    // A group line is not written by SetGroup but by the first key or comment after it, so a group
    // without either leaves no trace in the file.
    const Case cases[] = {
        {"nothing", [](PreferenceFileWriter&) {}, ""},
        {"a group without keys", [](PreferenceFileWriter& f) { f.SetGroup("G"); }, ""},
        {"comments in order",
         [](PreferenceFileWriter& f) {
             f.WriteComment("one");
             f.WriteComment("");
             f.WriteComment("two");
         },
         "; one\r\n; \r\n; two\r\n"},
        {"keys and numbers",
         [](PreferenceFileWriter& f) {
             f.SetGroup("G");
             f.WriteText("empty", "");
             f.WriteNumber("neg", -65535);
             f.WriteNumber("min", INT_MIN);
             f.WriteNumber("zero", 0);
         },
         "[G]\r\nempty = \r\nneg = -65535\r\nmin = -2147483648\r\nzero = 0\r\n"},
        {"a pending group is dropped by the next SetGroup",
         [](PreferenceFileWriter& f) {
             f.SetGroup("A");
             f.SetGroup("B");
             f.WriteText("k", "v");
         },
         "[B]\r\nk = v\r\n"},
        {"an earlier group continues, its key keeps its place and takes the new name",
         [](PreferenceFileWriter& f) {
             f.SetGroup("Gruppe");
             f.WriteText("key", "1");
             f.WriteText("other", "2");
             f.SetGroup("H");
             f.WriteText("h", "3");
             // Finds "Gruppe" without regard to case, and the group line keeps its first spelling.
             // "KEY" replaces the line of "key" where it stands, spelling included, while "new"
             // has no line yet and goes to the end of the group, before "[H]".
             f.SetGroup("gRUPPE");
             f.WriteText("KEY", "long value");
             f.WriteText("new", "4");
             f.WriteComment("after new");
         },
         "[Gruppe]\r\nKEY = long value\r\nother = 2\r\nnew = 4\r\n; after new\r\n[H]\r\nh = 3\r\n"},
        {"a comment follows the group line of a group made current again",
         [](PreferenceFileWriter& f) {
             f.SetGroup("G");
             f.WriteText("k", "v");
             // Choosing the current group again moves the place for comments back to just below
             // the group line, so "first" and "second" come before the older key k.
             f.SetGroup("G");
             f.WriteComment("first");
             f.WriteComment("second");
             f.WriteText("k", "w");
             f.WriteComment("after k");
         },
         "[G]\r\n; first\r\n; second\r\nk = w\r\n; after k\r\n"},
        {"groups revisited after their lines were split up",
         [](PreferenceFileWriter& f) {
             f.SetGroup("A");
             f.WriteText("a1", "x");
             f.WriteText("a2", "x");
             f.SetGroup("B");
             f.WriteText("b1", "y");
             f.SetGroup("A");
             f.WriteText("a1", "xx");
             f.SetGroup("B");
             f.WriteText("b2", "y");
             // Back in the first group for the third time, under another case: "A2" takes over the
             // line of a2, and a3 is put in before "[B]", although lines of that group were
             // written in the meantime.
             f.SetGroup("a");
             f.WriteText("A2", "xxx");
             f.WriteText("a3", "z");
         },
         "[A]\r\na1 = xx\r\nA2 = xxx\r\na3 = z\r\n[B]\r\nb1 = y\r\nb2 = y\r\n"},
        {"the same key twice leaves one line",
         [](PreferenceFileWriter& f) {
             f.SetGroup("G");
             f.WriteText("k", "1");
             f.WriteText("K", "2");
         },
         "[G]\r\nK = 2\r\n"},
        {"keys of the top level stand before the first group",
         [](PreferenceFileWriter& f) {
             f.WriteComment("c");
             f.SetGroup("G");
             f.WriteText("g", "1");
             // The empty name stands for the top level, with the place for comments at the very
             // start of the file. "at the start" therefore comes before the older comment "c", but
             // the key goes to the end of the top level, just before "[G]".
             f.SetGroup("");
             f.WriteComment("at the start");
             f.WriteText("top", "2");
             f.WriteComment("after top");
         },
         "; at the start\r\n; c\r\ntop = 2\r\n; after top\r\n[G]\r\ng = 1\r\n"},
        {"line breaks inside texts become blanks",
         [](PreferenceFileWriter& f) {
             // Each CR and each LF becomes one blank, so CR LF leaves two: "a  b". The key "k\r"
             // turns into "k " and its line reads "k  = x y z".
             f.WriteComment("a\r\nb");
             f.SetGroup("G\nH");
             f.WriteText("k\r", "x\ry\nz");
         },
         "; a  b\r\n[G H]\r\nk  = x y z\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written(c.write), c.bytes) << c.what;
    }
}

// The writer's rules done the plain way, over one list of lines searched from the top.
class PlainWriter {
  public:
    // Moves to the first group line that matches, or remembers the name until something is
    // written. A name remembered earlier is dropped in either case, which is how a group without
    // lines vanishes.
    void SetGroup(std::string name) {
        pending_.reset();
        if (name.empty()) {
            // With -1 as the group line, the line after it is index 0, so the top level needs no
            // special case in the other methods.
            current_ = -1;
            writePosition_ = -1;
            return;
        }
        name = Clean(name);
        for (int i = 0; i < Size(); ++i) {
            if (At(i).kind == '[' && EqualNamesIgnoringCase(At(i).name, name)) {
                current_ = writePosition_ = i;
                return;
            }
        }
        pending_ = name;
    }

    void WriteComment(const std::string& text) {
        Materialize();
        // A comment goes right below the line written last and becomes that line itself, so
        // comments in a row keep their order. At the top level the first one moves from -1 to
        // index 0.
        writePosition_ += 1;
        // Pushes later lines down, but current_ stays valid because the group line is above the
        // place of insertion.
        lines_.insert(lines_.begin() + writePosition_, {';', "", Clean(text)});
    }

    // Searches from the group line to the next one. A match is replaced where it stands and takes
    // the new spelling; otherwise the key goes in at the end of the group, behind any comments
    // there.
    void WriteText(const std::string& key, const std::string& value) {
        Materialize();
        int end = current_ + 1;
        for (; end < Size() && At(end).kind != '['; ++end) {
            if (At(end).kind == '=' && EqualNamesIgnoringCase(At(end).name, Clean(key))) {
                At(end) = {'=', Clean(key), Clean(value)};
                writePosition_ = end;
                return;
            }
        }
        lines_.insert(lines_.begin() + end, {'=', Clean(key), Clean(value)});
        writePosition_ = end;
    }

    [[nodiscard]] std::string Bytes() const {
        std::string out;
        for (const Line& line : lines_) {
            out += line.kind == '['   ? "[" + line.name + "]"
                   : line.kind == ';' ? "; " + line.value
                                      : line.name + " = " + line.value;
            out += "\r\n";
        }
        return out;
    }

  private:
    // The kind is '[' for a group, ';' for a comment or '=' for a key. A group uses only the name,
    // a comment only the value, a key both.
    struct Line {
        char kind;
        std::string name;
        std::string value;
    };

    // Swaps break characters one for one, so the length stays. SetGroup tests for the empty name
    // before this, and a name that is a lone "\n" becomes a group called " ", not the top level.
    static std::string Clean(std::string text) {
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        return text;
    }
    int Size() const { return static_cast<int>(lines_.size()); }
    Line& At(int i) { return lines_[static_cast<std::size_t>(i)]; }
    // Writes the remembered group line at the end of the file: a new group always comes last. Both
    // writing methods call this first, because it moves the positions they go on to use.
    void Materialize() {
        if (pending_) {
            lines_.push_back({'[', *pending_, ""});
            current_ = writePosition_ = Size() - 1;
            pending_.reset();
        }
    }

    std::vector<Line> lines_;
    std::optional<std::string> pending_;
    // Index of the current group's line, or -1 for the top level. It never exceeds writePosition_.
    int current_ = -1;
    // Index of the line written last, or of the group line right after SetGroup; the next comment
    // goes below it.
    int writePosition_ = -1;
};

TEST_F(PreferenceFileTest, WriterAgreesWithThePlainRulesOnRandomWrites) {
    // Holds the top level (""), pairs that differ only in case and a name with a line break, so
    // that groups are often met again.
    const std::vector<std::string> groups = {"", "A", "a", "B", "Gruppe", "gRUPPE", "C\nD"};
    const std::vector<std::string> keys = {"k", "K", "x", "Titel1", "titel1", "Pfad"};
    const std::vector<std::string> texts = {"", "v", "long value", "a=b", "line\r\nbreak"};
    std::mt19937 random(7);
    const auto pick = [&](const std::vector<std::string>& pool) {
        return pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
    };
    for (int round = 0; round < 200; ++round) {
        PlainWriter plain;
        const std::string bytes = Written([&](PreferenceFileWriter& file) {
            for (int step = 0; step < 40; ++step) {
                // Of ten steps on average three change the group, two write a comment and five
                // write a key.
                const int what = std::uniform_int_distribution<int>(0, 9)(random);
                if (what < 3) {
                    // Drawn once and handed to both writers; a draw for each would give them
                    // different names.
                    const std::string group = pick(groups);
                    file.SetGroup(group);
                    plain.SetGroup(group);
                } else if (what < 5) {
                    const std::string text = pick(texts);
                    file.WriteComment(text);
                    plain.WriteComment(text);
                } else {
                    const std::string key = pick(keys);
                    const std::string text = pick(texts);
                    file.WriteText(key, text);
                    plain.WriteText(key, text);
                }
            }
        });
        ASSERT_EQ(bytes, plain.Bytes()) << "round " << round;
    }
}

// Names and texts of every length up to a few words, with line breaks anywhere, and names that
// differ only in case or only in bit 0x20 outside A-Z ("@" and "`", 0xC4 and 0xE4).
TEST_F(PreferenceFileTest, WriterAgreesWithThePlainRulesOnNamesOfAnyLength) {
    // Keys take no "=" (the last letter), which a written key must not hold.
    static constexpr char kAlphabet[] = {'a', 'A', 'b',  'B',  '@',  '`',  '\xC4', '\xE4',
                                         ' ', '1', '\r', '\n', '\t', '\0', '='};
    std::mt19937 random(23);
    // The second argument says how many letters from the front of the alphabet may be drawn: 4
    // gives a, A, b and B, 8 adds the pairs that differ in bit 0x20, and the size less 1 leaves
    // out only "=". The length may be 0, which for a group means the top level.
    const auto text = [&](std::size_t maxLength, std::size_t alphabet) {
        std::string out(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), ' ');
        for (char& c : out) {
            c = kAlphabet[std::uniform_int_distribution<std::size_t>(0, alphabet - 1)(random)];
        }
        return out;
    };
    for (int round = 0; round < 60; ++round) {
        PlainWriter plain;
        const std::string bytes = Written([&](PreferenceFileWriter& file) {
            for (int step = 0; step < 300; ++step) {
                // Only one step in twenty changes the group and one writes a comment; the other
                // eighteen write keys, so single groups grow long and many names are compared.
                const int what = std::uniform_int_distribution<int>(0, 19)(random);
                if (what == 0) {
                    const std::string group = text(3, 4);
                    file.SetGroup(group);
                    plain.SetGroup(group);
                } else if (what == 1) {
                    const std::string comment = text(20, sizeof kAlphabet);
                    file.WriteComment(comment);
                    plain.WriteComment(comment);
                } else {
                    // Mostly from a few letters, so that names meet again in another case.
                    const std::string key = what < 10 ? text(20, 8) : text(3, sizeof kAlphabet - 1);
                    const std::string value = text(40, sizeof kAlphabet);
                    file.WriteText(key, value);
                    plain.WriteText(key, value);
                }
            }
        });
        ASSERT_EQ(bytes, plain.Bytes()) << "round " << round;
    }
}

// Far more than the writer's buffer, in order; then, in the second round, a step back into the
// first group and a key replaced there, after most of the file has gone out already.
TEST_F(PreferenceFileTest, AStepBackAfterTheBufferWentOutKeepsEveryLineInItsPlace) {
    for (const bool stepBack : {false, true}) {
        PlainWriter plain;
        const std::string bytes = Written([&](PreferenceFileWriter& file) {
            // These helpers send each call to both writers, so the two cannot drift apart in what
            // they were asked to write.
            const auto group = [&](const std::string& name) {
                file.SetGroup(name);
                plain.SetGroup(name);
            };
            const auto key = [&](const std::string& name, const std::string& text) {
                file.WriteText(name, text);
                plain.WriteText(name, text);
            };
            file.WriteComment("head");
            plain.WriteComment("head");
            for (int g = 0; g < 40; ++g) {
                group("G" + std::to_string(g));
                for (int k = 0; k < 300; ++k) {
                    key("Titel" + std::to_string(k),
                        std::string(20, static_cast<char>('a' + g % 26)));
                }
            }
            if (stepBack) {
                // Matches "G0" without case. "TITEL7" replaces that group's eighth key line with a
                // text of another length, "Neu" goes in before "[G1]" and the comment follows it.
                // "Last" then checks that writing at the end of the file still works after the
                // step back.
                group("g0");
                key("TITEL7", "neu");
                key("Neu", "x");
                file.WriteComment("c");
                plain.WriteComment("c");
                group("Last");
                key("k", "v");
            }
        });
        // Proves that the buffer must have gone out several times before the step back. The file
        // has about 390,000 bytes; were the buffer made much larger, this fails rather than
        // letting the test pass without its subject.
        ASSERT_GT(bytes.size(), 4 * PreferenceFileWriter::kBufferSize);
        ASSERT_EQ(bytes, plain.Bytes()) << (stepBack ? "with" : "without") << " a step back";
    }
}

TEST_F(PreferenceFileTest, WrittenValuesReadBackWithoutOuterBlanks) {
    const std::string bytes = Written([](PreferenceFileWriter& f) {
        f.SetGroup("G");
        // The outer blanks are written as given and lost in reading, while the two blanks inside
        // stay. "a=b" comes back whole because only the first "=" of the line ends the key.
        f.WriteText("padded", " \t inner  text \t");
        f.WriteText("equals", "a=b");
        f.WriteText("empty", "");
    });
    EXPECT_EQ(ReadDump(bytes), "{}[G]{padded=inner  text;equals=a=b;empty=;}");
}

TEST_F(PreferenceFileTest, TheOldFileStaysUntilCloseAndKeepsItsMode) {
    WriteBytes(path_, "old");
    // A new file gets 0644 under the common umask 022, so 0640 at the end shows that the mode was
    // taken over from the old file.
    ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
    PreferenceFileWriter file;
    ASSERT_TRUE(file.CreateForWriting(path_));
    file.SetGroup("G");
    file.WriteText("k", "new");
    // Read between the last write and Close: the old content must still be there in full.
    EXPECT_EQ(ReadBytes(path_), "old");
    ASSERT_EQ(file.Close(), SaveResult::saved);
    EXPECT_EQ(ReadBytes(path_), "[G]\r\nk = new\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    // The mask drops the bits for the file's type and keeps the permissions with the set-id and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(folder_.EntryCount(), 1u);
}

// Only Close writes: a result nobody looked at must not stand for a file that was written.
TEST_F(PreferenceFileTest, AWriterLeftWithoutCloseWritesNothing) {
    const struct {
        const char* what;
        // How the writer is left after a key was written; the case "destroyed" does nothing here
        // and leaves it to the end of the block.
        std::function<void(PreferenceFileWriter&)> leave;
    } cases[] = {
        {"destroyed", [](PreferenceFileWriter&) {}},
        {"released", [](PreferenceFileWriter& f) { f.Release(); }},
        {"created again",
         [&](PreferenceFileWriter& f) {
             // Begins another file without Close: the first must stay as it was, and as the second
             // is never closed either, "other.ini" must not appear.
             EXPECT_TRUE(f.CreateForWriting(folder_.File("other.ini")));
         }},
    };
    for (const auto& c : cases) {
        WriteBytes(path_, "old");
        {
            // The writer lives in a block of its own, so that its destructor has run before the
            // file and the folder are looked at.
            PreferenceFileWriter file;
            ASSERT_TRUE(file.CreateForWriting(path_));
            file.SetGroup("G");
            file.WriteText("k", "new");
            c.leave(file);
        }
        EXPECT_EQ(ReadBytes(path_), "old") << c.what;
        EXPECT_EQ(folder_.EntryCount(), 1u) << c.what << ": no temporary file is left";
    }
}

TEST_F(PreferenceFileTest, WritingThroughALinkReplacesTheFileItNames) {
    const std::string target = folder_.File("target.ini");
    WriteBytes(target, "old");
    std::filesystem::create_symlink(target, path_);
    const std::string bytes = Written([](PreferenceFileWriter& f) { f.WriteComment("x"); });
    // These bytes were read through the link and would look the same if the link had been replaced
    // by a plain file. The two checks below tell the cases apart: the link is still one, and its
    // target holds the new text.
    EXPECT_EQ(bytes, "; x\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(path_));
    EXPECT_EQ(ReadBytes(target), "; x\r\n");
}

TEST_F(PreferenceFileTest, CreateFailsWhereNoFileCanBeMade) {
    PreferenceFileWriter file;
    EXPECT_FALSE(file.CreateForWriting(folder_.File("missing/x.ini")));
    EXPECT_FALSE(file.CreateForWriting(folder_.path()));
    EXPECT_FALSE(file.CreateForWriting(""));
    // The suffix s keeps the zero byte inside the string; as a plain literal the path would end at
    // "a" and name an ordinary file.
    EXPECT_FALSE(file.CreateForWriting("a\0b"s));
    // With no file open the writer drops what it is given, and Close then returns saved. Whether a
    // file could be made is told by CreateForWriting alone, so its result has to be checked.
    file.WriteText("k", "v");
    EXPECT_EQ(file.Close(), SaveResult::saved);
    EXPECT_EQ(folder_.EntryCount(), 0u);
}

TEST_F(PreferenceFileTest, CreateRefusesAWriteProtectedFile) {
    WriteBytes(path_, "old");
    // Putting a new file in place of an old one takes write permission on the folder, not on the
    // file, so the refusal has to come from looking at the old file's own permissions.
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
    // Root may write any file: the create runs where the permissions bind.
    EXPECT_EQ(tonvaro::testing::RunBoundByPermissions([&] {
                  PreferenceFileWriter file;
                  return std::string(file.CreateForWriting(path_) ? "created" : "refused");
              }),
              "refused");
    EXPECT_EQ(ReadBytes(path_), "old");
}

}  // namespace
}  // namespace tonvaro
