/*
 * Tests for IniFile in three parts: how Parse turns profile text into sections and keys, how the
 * read methods convert values, and which files Load accepts. Parse takes a string that may start
 * with a byte-order mark, mix CRLF, LF and lone CR line ends, and hold comments, quoted values,
 * repeated keys and repeated sections. The checks go through ReadString, Value, ReadInteger,
 * ReadBool and HasSection. Names are compared without regard to case or surrounding spaces, and
 * absent values fall back to the caller's default. Random bytes and embedded NULs must parse
 * without harm. Load reads only an ordinary file of modest size and treats anything else as an
 * empty profile.
 */
#include "publish/IniFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include <sys/stat.h>

using namespace vantor;

TEST(IniFile, ReadsSectionsAndKeysAsProfilesAreWritten)
{
    // Tracing the input: the key before any section is not reachable under the section "". Spaces
    // around names and values are trimmed. Lines starting with ";" or "#" are skipped. Matching
    // double or single quotes are removed, while an unmatched quote stays. A line without "=" is
    // ignored. A repeated key keeps its first value. "[ server options ]" is found as "Server
    // Options". A lone \r separates "CreateDir=1" from "Login=0". The second [Server Details]
    // section adds no Directory.
    const IniFile ini = IniFile::Parse(
        "\xEF\xBB\xBF; provider profile\r\n"
        "Stray=before any section\r\n"
        "[Server Details]\r\n"
        "Name = Lakeside Internet \r\n"
        "  Address=ftp.lakeside.example\r\n"
        "# Directory=commented out\r\n"
        "URL=\"http://www.lakeside.example/~%login%/\"\r\n"
        "Quote='single'\r\n"
        "Half=\"open\r\n"
        "no equals sign here\r\n"
        "Empty=\r\n"
        "Name=second Name is ignored\r\n"
        "[ server options ]\n"
        "CreateDir=1\rLogin=0\n"
        "[Server Details]\n"
        "Directory=from a second section of the same name\n");
    EXPECT_EQ(ini.ReadString("Server Details", "Name"), "Lakeside Internet");
    EXPECT_EQ(ini.ReadString("SERVER DETAILS", "address"), "ftp.lakeside.example");
    EXPECT_EQ(ini.ReadString("Server Details", "URL"), "http://www.lakeside.example/~%login%/");
    EXPECT_EQ(ini.ReadString("Server Details", "Quote"), "single");
    EXPECT_EQ(ini.ReadString("Server Details", "Half"), "\"open");
    // Value tells a key that is present but empty apart from a missing key, which ReadString
    // cannot do.
    EXPECT_EQ(ini.Value("Server Details", "Empty"), std::optional<std::string>(""));
    EXPECT_EQ(ini.Value("Server Details", "Directory"), std::nullopt);
    EXPECT_EQ(ini.ReadString("Server Details", "Directory", "dflt"), "dflt");
    EXPECT_EQ(ini.Value("", "Stray"), std::nullopt);
    EXPECT_TRUE(ini.HasSection("Server Options"));
    EXPECT_TRUE(ini.ReadBool("Server Options", "CreateDir", false));
    EXPECT_FALSE(ini.ReadBool("Server Options", "Login", true));
    EXPECT_FALSE(ini.HasSection("Other"));
}

TEST(IniFile, NumbersAndTheirDefaults)
{
    // Integers accept surrounding spaces, a sign, and hexadecimal written with "$" or "0x", for
    // example "$1F" gives 31. They must fit in 32 bits: "$FFFFFFFF" reads as -1, while
    // "2147483648" and "$100000000" fall back to the default of 99.
    struct Case { const char* value; long expected; } cases[] = {
        {"0", 0}, {"1", 1}, {" 42 ", 42}, {"-5", -5}, {"+3", 3}, {"$1F", 31}, {"0x10", 16},
        {"$FFFFFFFF", -1}, {"2147483647", 2147483647}, {"-2147483648", -2147483648L},
        // not numbers: the default
        {"", 99}, {"yes", 99}, {"12abc", 99}, {"1.5", 99}, {"2147483648", 99}, {"$", 99}, {"-", 99},
        {"0x", 99}, {"$100000000", 99},
    };
    for (const Case& c : cases) {
        IniFile ini = IniFile::Parse(std::string("[S]\nK=") + c.value + "\n");
        EXPECT_EQ(ini.ReadInteger("S", "K", 99), c.expected) << '"' << c.value << '"';
    }
    IniFile ini = IniFile::Parse("[S]\nT=7\nF=0\nX=abc\n");
    EXPECT_TRUE(ini.ReadBool("S", "T", false));
    EXPECT_FALSE(ini.ReadBool("S", "F", true));
    // ReadBool treats a value that is not a number as absent and returns the default, so "abc"
    // gives whichever default is passed.
    EXPECT_TRUE(ini.ReadBool("S", "X", true));
    EXPECT_FALSE(ini.ReadBool("S", "X", false));
    EXPECT_TRUE(ini.ReadBool("S", "Missing", true));
    EXPECT_TRUE(ini.ReadBool("Missing", "T", true));
}

TEST(IniFile, BinaryGarbageReadsWithoutHarm)
{
    // The fixed seed makes every run see the same 200 inputs of up to 399 bytes. About one byte in
    // eight is one of the six structural characters, so sections and key lines do form. Only the
    // absence of a crash is checked.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(std::size_t(random() % 400), '\0');
        for (char& c : bytes) c = char(random() % 8 == 0 ? "[]=\r\n;"[random() % 6] : random());
        IniFile ini = IniFile::Parse(bytes);
        (void)ini.ReadString("Server Details", "Name");
        (void)ini.ReadBool("Server Options", "Login", true);
    }
    // The explicit length of 13 keeps the embedded NULs. The section name, key and value must each
    // come back with their NUL bytes intact.
    IniFile ini = IniFile::Parse(std::string("[A\0B]\nK\0=V\0W\n", 13));
    EXPECT_TRUE(ini.HasSection(std::string("A\0B", 3)));
    EXPECT_EQ(ini.ReadString(std::string("A\0B", 3), std::string("K\0", 2)), std::string("V\0W", 3));
}

TEST(IniFile, LoadReadsOnlyOrdinaryFilesOfProfileSize)
{
    // A profile is a few hundred bytes. A pipe nobody writes must not hang the reader, and a
    // file of a gigabyte must not be read into memory: both read as an empty profile.
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const std::string profile = "[Server Details]\nName=Lakeside\n";
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        bool readable;
    } cases[] = {
        {"ordinary profile", [&](const std::string& path) { std::ofstream(path, std::ios::binary) << profile; }, true},
        {"profile grown to a gigabyte",
         [&](const std::string& path) {
             std::ofstream(path, std::ios::binary) << profile;
             // This extends the file to 2^30 bytes. Load must refuse it for its size, so the name
             // inside is not read.
             fs::resize_file(path, std::uintmax_t(1) << 30); // sparse: costs no disk
         },
         false},
        {"named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, false},
        {"folder", [](const std::string& path) { fs::create_directory(path); }, false},
        {"missing", [](const std::string&) {}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own file, p0.inf to p4.inf, so the cases do not disturb one another.
        const std::string path = dir.path().toStdString() + "/p" + std::to_string(n++) + ".inf";
        c.make(path);
        // Only the ordinary profile yields "Lakeside". Every other case must come back as the
        // empty default.
        EXPECT_EQ(IniFile::Load(path).ReadString("Server Details", "Name"), c.readable ? "Lakeside" : "") << c.what;
    }
}
