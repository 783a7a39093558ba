/*
 * Tests the RegistryTree model and its line-based text form. Keys are found by paths of names that
 * compare without letter case but keep their spelling, and values are matched the same way. The
 * tests check that Serialise followed by Parse gives back an equal tree that keeps the sub-key
 * order as created. Damaged text is read up to its first faulty line, which is reported. Key depth
 * is limited by kMaxDepth, and lookups keep working after removals, re-adds, copies and a trip
 * through the text form.
 */
#include "platform/RegistryTree.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vantor::platform;

namespace {

// Sub-keys are created in the order B, A, C to show that the order of creation is kept, not
// sorted. The odd names and values hold quotes, backslashes, a tab, a newline, non-ASCII and
// invalid bytes, an empty value name, NUL bytes, integer extremes and empty text.
RegistryTree sampleTree()
{
    RegistryTree tree;
    RegistryKey* root = tree.Create({});
    root->SetText("Path", "/opt/Vantor Express/vantor-express");
    tree.Create({"General"})->SetText("PlaySounds", "Yes");
    RegistryKey* servers = tree.Create({"WWWServers"});
    servers->SetText("LastServer", "A");
    for (const char* name : {"B", "A", "C"}) {
        RegistryKey* server = tree.Create({"WWWServers", name});
        server->SetText("Address", std::string("ftp.") + name + ".example");
        server->SetInteger("FlatDir", 1);
    }
    RegistryKey* odd = tree.Create({"Odd \"quoted\" \\ name\twith\nbreaks", "\xC3\x9C" "ber", "\x80\xFF"});
    odd->SetText("", "default value");
    // The explicit length of 8 keeps the embedded NUL bytes that the plain literal constructor
    // would cut at the first byte.
    odd->SetText("bytes", std::string("\0\x01\x7F\xE9 end", 8));
    odd->SetInteger("min", INT32_MIN);
    odd->SetInteger("max", INT32_MAX);
    odd->SetText("empty", "");
    return tree;
}

std::vector<std::string> subKeyNames(const RegistryKey& key)
{
    std::vector<std::string> names;
    for (const RegistryKey& sub : key.SubKeys()) names.push_back(sub.Name());
    return names;
}

// Every value of `part` stands with the same content at the same place in `whole`.
void expectContainedIn(const RegistryKey& part, const RegistryKey& whole)
{
    // Recurses over part, requiring each value to be equal to the one of the same name in whole
    // and each sub-key to be contained in its namesake. This shows that a partial parse invents
    // nothing.
    for (const RegistryValue& value : part.Values()) {
        const RegistryValue* original = whole.FindValue(value.name);
        ASSERT_NE(original, nullptr) << value.name;
        EXPECT_EQ(*original, value);
    }
    for (const RegistryKey& sub : part.SubKeys()) {
        const RegistryKey* original = whole.FindSubKey(sub.Name());
        ASSERT_NE(original, nullptr) << sub.Name();
        expectContainedIn(sub, *original);
    }
}

} // namespace

TEST(RegistryTree, TextFormRoundTripsEveryNameAndValue)
{
    const RegistryTree tree = sampleTree();
    const std::string text = SerialiseRegistryTree(tree);
    RegistryParseResult parsed = ParseRegistryText(text);
    EXPECT_FALSE(parsed.damaged);
    EXPECT_EQ(parsed.tree, tree);
    EXPECT_EQ(subKeyNames(*parsed.tree.Find({"WWWServers"})), (std::vector<std::string>{"B", "A", "C"}));
    // One item a line, whatever the names hold.
    EXPECT_NE(text.find("key \"WWWServers\" \"B\"\n"), std::string::npos);
    EXPECT_NE(text.find("value \"FlatDir\" integer 1\n"), std::string::npos);
    // The text form escapes the quote, backslash, tab and newline in the key name, so each item
    // stays on one line.
    EXPECT_NE(text.find("\"Odd \\\"quoted\\\" \\\\ name\\twith\\nbreaks\""), std::string::npos);
}

TEST(RegistryTree, NamesCompareWithoutLetterCaseAndKeepTheirCase)
{
    RegistryTree tree;
    tree.Create({"WWWServers", "My Server"});
    bool created = true;
    // When an existing key matches, created is set to false and the key returned keeps its first
    // spelling.
    RegistryKey* again = tree.Create({"wwwservers", "MY SERVER"}, &created);
    EXPECT_FALSE(created);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Name(), "My Server");
    EXPECT_EQ(subKeyNames(tree.Root()), std::vector<std::string>{"WWWServers"});

    tree.Create({"\xC3\x84rger"}); // "Ärger"
    EXPECT_NE(tree.Find({"\xC3\xA4RGER"}), nullptr); // "äRGER"
    tree.Create({"\xC4"});                            // not UTF-8: only ASCII letters fold
    EXPECT_EQ(tree.Find({"\xE4"}), nullptr);

    again->SetText("Address", "one");
    // A name differing only in case replaces the existing value, whose stored name keeps the first
    // spelling.
    again->SetText("ADDRESS", "two");
    ASSERT_EQ(again->Values().size(), 1u);
    EXPECT_EQ(again->Values()[0].name, "Address");
    EXPECT_EQ(again->FindValue("address")->text, "two");
}

TEST(RegistryTree, RemovingKeysAndTheProgramKey)
{
    RegistryTree tree = sampleTree();
    EXPECT_TRUE(tree.Remove({"WWWServers"}));
    EXPECT_EQ(tree.Find({"WWWServers", "A"}), nullptr);
    // A second Remove of the same path reports false.
    EXPECT_FALSE(tree.Remove({"WWWServers"}));
    // An empty name anywhere in the path makes Create return null.
    EXPECT_EQ(tree.Create({"a", ""}), nullptr); // keys have names
    // An empty path removes the root itself, and a rootless tree reads back rootless.
    EXPECT_TRUE(tree.Remove({}));
    EXPECT_FALSE(tree.RootExists());
    EXPECT_EQ(tree.Find({"General"}), nullptr);
    EXPECT_FALSE(ParseRegistryText(SerialiseRegistryTree(tree)).tree.RootExists());
}

TEST(RegistryTree, FileCutAnywhereReadsWhatIsSoundAndReportsDamage)
{
    const RegistryTree tree = sampleTree();
    const std::string text = SerialiseRegistryTree(tree);
    // Every proper prefix lacks a complete end marker, so each must be reported as damaged;
    // whatever root is read may hold only what the full tree holds.
    for (std::size_t cut = 0; cut < text.size(); ++cut) {
        RegistryParseResult parsed = ParseRegistryText(std::string_view(text).substr(0, cut));
        ASSERT_TRUE(parsed.damaged) << "cut at " << cut;
        if (parsed.tree.RootExists()) expectContainedIn(parsed.tree.Root(), tree.Root());
    }
    // Cut in half: the keys before the cut are there.
    RegistryParseResult half = ParseRegistryText(std::string_view(text).substr(0, text.size() / 2));
    EXPECT_NE(half.tree.Find({"General"}), nullptr);
}

TEST(RegistryTree, FaultsStopTheReadAtTheirLine)
{
    // The head is the header line, the root key and one value. A sound file closes with an "end"
    // line, faultLine counts from 1, and it is 0 when the file is sound.
    const std::string head = "VantorExpressSettings 1\nkey\nvalue \"a\" text \"1\"\n";
    struct Case {
        const char* what;
        std::string text;
        bool damaged;
        std::size_t faultLine;
        bool keepsA;
    } cases[] = {
        {"sound", head + "end\n", false, 0, true},
        {"CR LF, comments and blank lines", "# c\r\nVantorExpressSettings 1\r\n\r\nkey\r\n  # x\r\nvalue \"a\" text \"1\"\r\nend\r\n", false, 0, true},
        {"no end marker", head, true, 4, true},
        {"last line without its line end", head + "end", true, 4, true},
        {"missing header", "key\nvalue \"a\" text \"1\"\nend\n", true, 1, false},
        {"other version", "VantorExpressSettings 2\nkey\nend\n", true, 1, false},
        {"unknown escape", head + "value \"b\" text \"\\q\"\nend\n", true, 4, true},
        {"short hex escape", head + "value \"b\" text \"\\x4\"\nend\n", true, 4, true},
        {"unclosed quote", head + "value \"b\" text \"abc\nend\n", true, 4, true},
        {"integer too large", head + "value \"b\" integer 2147483648\nend\n", true, 4, true},
        {"integer with junk", head + "value \"b\" integer 12x\nend\n", true, 4, true},
        {"value before any key", "VantorExpressSettings 1\nvalue \"a\" text \"1\"\nend\n", true, 2, false},
        {"empty key name", head + "key \"\"\nend\n", true, 4, true},
        {"unknown kind", head + "value \"b\" real 1.5\nend\n", true, 4, true},
        {"text after the end", head + "end\nkey \"x\"\n", true, 5, true},
        {"empty file", "", true, 1, false},
    };
    for (const Case& c : cases) {
        RegistryParseResult parsed = ParseRegistryText(c.text);
        EXPECT_EQ(parsed.damaged, c.damaged) << c.what;
        EXPECT_EQ(parsed.faultLine, c.faultLine) << c.what;
        // keepsA is true when the fault comes after the value, so the sound part before it
        // survives.
        const RegistryValue* a = parsed.tree.RootExists() ? parsed.tree.Root().FindValue("a") : nullptr;
        EXPECT_EQ(a != nullptr, c.keepsA) << c.what;
        if (a) {
            EXPECT_EQ(a->text, "1") << c.what;
        }
    }
}

TEST(RegistryTree, TooDeepKeysAreRefused)
{
    RegistryTree tree;
    // A path of kMaxDepth+1 names is refused, while kMaxDepth names are accepted and round-trip.
    RegistryPath deep(RegistryTree::kMaxDepth + 1, "k");
    EXPECT_EQ(tree.Create(deep), nullptr);
    deep.pop_back();
    EXPECT_NE(tree.Create(deep), nullptr);
    EXPECT_EQ(ParseRegistryText(SerialiseRegistryTree(tree)).tree, tree);

    std::string text = "VantorExpressSettings 1\nkey";
    // Writes kMaxDepth+1 names on the only key line. The parse is damaged there and ends up
    // without a root, since no earlier key line exists.
    for (std::size_t i = 0; i <= RegistryTree::kMaxDepth; ++i) text += " \"k\"";
    text += "\nend\n";
    RegistryParseResult parsed = ParseRegistryText(text);
    EXPECT_TRUE(parsed.damaged);
    EXPECT_FALSE(parsed.tree.RootExists());
}

TEST(RegistryTree, NamesAreFoundAfterRemovalsAndCopies)
{
    // Sub-keys and values are found by name, in any letter case, however the key was changed
    // before: names removed from the front, the middle and the end, names added again, and the
    // key copied and read back from its text form.
    RegistryTree tree;
    RegistryKey* servers = tree.Create({"WWWServers"});
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        // Traced: sub-keys A to E and values vA to vE are made. C, A, VC and vA are removed, and
        // the second removals report false. Then sub-key c and value vc "again" are added at the
        // end, vE becomes integer 5, and sub-key E is removed, leaving B, D, c.
        servers->SubKey(name);
        servers->SetText(std::string("v") + name, name);
    }
    EXPECT_TRUE(servers->RemoveSubKey("c"));
    EXPECT_TRUE(servers->RemoveSubKey("A"));
    EXPECT_TRUE(servers->RemoveValue("VC"));
    EXPECT_TRUE(servers->RemoveValue("vA"));
    EXPECT_FALSE(servers->RemoveSubKey("C"));
    EXPECT_FALSE(servers->RemoveValue("vC"));
    servers->SubKey("c");
    servers->SetText("vc", "again");
    servers->SetInteger("VE", 5);
    EXPECT_TRUE(servers->RemoveSubKey("E"));

    struct Case { const char* name; const char* subKey; const char* value; } cases[] = {
        {"a", nullptr, nullptr}, {"b", "B", "B"}, {"C", "c", "again"}, {"d", "D", "D"}, {"e", nullptr, ""},
    };
    // The copy and the re-parsed tree must answer every lookup the same as the edited original.
    const RegistryTree copy = tree;
    const RegistryTree read = ParseRegistryText(SerialiseRegistryTree(tree)).tree;
    for (const RegistryTree* t : std::vector<const RegistryTree*>{&tree, &copy, &read}) {
        const RegistryKey& key = *t->Find({"wwwservers"});
        EXPECT_EQ(subKeyNames(key), (std::vector<std::string>{"B", "D", "c"}));
        for (const Case& c : cases) {
            const RegistryKey* sub = key.FindSubKey(c.name);
            EXPECT_EQ(sub ? sub->Name() : std::string("(none)"), c.subKey ? c.subKey : "(none)") << c.name;
            // Looked up with an upper-case "V", while the values were stored as "v" names, to
            // check case-free value lookup.
            const RegistryValue* value = key.FindValue(std::string("V") + c.name);
            if (!c.value) {
                EXPECT_EQ(value, nullptr) << c.name;
            } else if (std::string(c.value).empty()) {
                ASSERT_NE(value, nullptr) << c.name;
                EXPECT_EQ(value->integer, 5);
            } else {
                ASSERT_NE(value, nullptr) << c.name;
                EXPECT_EQ(value->text, c.value) << c.name;
            }
        }
    }
}
