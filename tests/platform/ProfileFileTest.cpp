/*
 * Tests for ProfileFile, a section and key text store: reading hand-written and damaged text,
 * writing one key while keeping every other line as it was, refusing names and values that would
 * not read back, file permissions, a folder or an oversized file in the profile's place, a commit
 * that fails through the commit hook, path resolution, quoting and symbolic links. Each test runs
 * in its own TempConfigHome, whose app folder does not exist at first. File() builds a new
 * ProfileFile on test.ini at every call, so each check after a write uses a fresh object.
 */
#include "platform/ProfileFile.h"

#include "support/TempConfigHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::ProfileFile;

namespace {

// Returned for anything not found; it is four bytes long so the limit tests can cut it.
constexpr const char* kDefault = "dflt";
// Limit passed to GetString; the long-line case expects exactly this many characters back.
constexpr std::size_t kLimit = 1023;

class ProfileFileTest : public ::testing::Test {
protected:
    fs::path FilePath() const { return m_home.AppDir() / "test.ini"; }
    std::string Contents() const { return TempConfigHome::ReadFile(FilePath()); }
    void Prepare(const std::string& text) const { TempConfigHome::WriteFile(FilePath(), text); }
    ProfileFile File() const { return ProfileFile(FilePath().string()); }

    TempConfigHome m_home;
};

// One read case: a label for failures, the whole file text, and what GetString must return for the
// section and key.
struct ReadCase {
    const char* szWhat;
    std::string text;
    const char* szSection;
    const char* szKey;
    std::string expected;
};

TEST_F(ProfileFileTest, ReadsValuesOfHandWrittenAndDamagedFiles) {
    // Names match without regard to case and the first duplicate wins; a second section with the
    // same name is never consulted, even for a key the first one lacks. A header without its
    // closing bracket opens no section, and a zero byte ends the value.
    const std::vector<ReadCase> cases = {
        {"names without regard to case", "[Site]\nUserId=bob\n", "SITE", "userid", "bob"},
        {"whitespace around names and value", "  [ 1 ]  \n  KEY  =  7 \t\n", "1", "KEY", "7"},
        {"value holding =", "[a]\nk=x=y\n", "a", "k", "x=y"},
        {"empty value is a value", "[a]\nk=\n", "a", "k", ""},
        {"missing key", "[a]\nother=1\n", "a", "k", kDefault},
        {"missing section", "[b]\nk=1\n", "a", "k", kDefault},
        {"key before any section", "k=1\n[a]\n", "a", "k", kDefault},
        {"key of the next section", "[a]\n[b]\nk=1\n", "a", "k", kDefault},
        {"first of duplicate keys", "[a]\nk=1\nK=2\n", "a", "k", "1"},
        {"first of duplicate sections", "[a]\nk=1\n[A]\nk=2\n", "a", "k", "1"},
        {"only the first duplicate section", "[a]\nx=1\n[a]\nk=2\n", "a", "k", kDefault},
        {"line without =", "[a]\nk\nk=5\n", "a", "k", "5"},
        {"only a line without =", "[a]\nk\n", "a", "k", kDefault},
        {"comment lines", "; [a]\n[a]\n;k=1\nk=2\n", "a", "k", "2"},
        {"header without closing bracket", "[a\nk=1\n", "a", "k", kDefault},
        {"CRLF line ends", "[a]\r\nk=v\r\n", "a", "k", "v"},
        {"no final line break", "[a]\nk=v", "a", "k", "v"},
        {"non-UTF-8 bytes", "[\xB0\xA1]\nk=\xC7\xD1\xB1\xDB\n", "\xB0\xA1", "k",
         "\xC7\xD1\xB1\xDB"},
        {"zero byte ends the value", std::string("[a]\nk=ab\0cd\n", 12), "a", "k", "ab"},
        {"very long line cut to the limit", "[a]\nk=" + std::string(100000, 'x') + "\n", "a", "k",
         std::string(kLimit, 'x')},
        {"empty file", "", "a", "k", kDefault},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        Prepare(c.text);
        EXPECT_EQ(File().GetString(c.szSection, c.szKey, kDefault, kLimit), c.expected);
    }
}

// The limit cuts the default as well as a found value: "dflt" with limit 2 gives "df", and limit 0
// gives an empty result.
TEST_F(ProfileFileTest, CutsValueAndDefaultToTheLimit) {
    Prepare("[a]\nk=abcdef\n");
    EXPECT_EQ(File().GetString("a", "k", kDefault, 3), "abc");
    EXPECT_EQ(File().GetString("a", "missing", kDefault, 2), "df");
    EXPECT_EQ(File().GetString("a", "k", kDefault, 0), "");
}

struct WriteCase {
    const char* szWhat;
    std::string before;
    const char* szSection;
    const char* szKey;
    const char* szValue;
    std::string after;
};

// A replaced line keeps the spacing before its value and drops the trailing blanks after it. A new
// key goes right after the section's last key, before the blank lines and comments that lead to
// the next section. A missing final break is added before anything is appended, and new lines in a
// CRLF file end with CRLF.
TEST_F(ProfileFileTest, WriteChangesOnlyItsKey) {
    const std::vector<WriteCase> cases = {
        {"value replaced, comments and spacing kept",
         "; site book\n[1]\nKEY = 1   \n\n; next\n[2]\nKEY=2\n", "1", "KEY", "5",
         "; site book\n[1]\nKEY = 5\n\n; next\n[2]\nKEY=2\n"},
        {"spelling of the names kept", "[Setting]\nHost Port=80\n", "setting", "HOST PORT", "8000",
         "[Setting]\nHost Port=8000\n"},
        {"new key after the section's last key", "[1]\nKEY=1\n\n; two\n[2]\nKEY=2\n", "1", "SITE",
         "x", "[1]\nKEY=1\nSITE=x\n\n; two\n[2]\nKEY=2\n"},
        {"new key in a section without keys", "[1]\n[2]\n", "1", "K", "v", "[1]\nK=v\n[2]\n"},
        {"new section at the end", "[1]\nKEY=1\n", "2", "KEY", "2", "[1]\nKEY=1\n[2]\nKEY=2\n"},
        {"new key after a last line without break", "[1]\nKEY=1", "1", "SITE", "x",
         "[1]\nKEY=1\nSITE=x\n"},
        {"new section after a last line without break", "[1]\nKEY=1", "2", "KEY", "2",
         "[1]\nKEY=1\n[2]\nKEY=2\n"},
        {"CRLF value replaced", "[1]\r\nKEY=1\r\n", "1", "KEY", "3", "[1]\r\nKEY=3\r\n"},
        {"CRLF new key", "[1]\r\nKEY=1\r\n[2]\r\n", "1", "SITE", "x",
         "[1]\r\nKEY=1\r\nSITE=x\r\n[2]\r\n"},
        {"CRLF new section", "[1]\r\nKEY=1", "2", "KEY", "2", "[1]\r\nKEY=1\r\n[2]\r\nKEY=2\r\n"},
        {"first of duplicate keys", "[1]\nK=1\nK=2\n", "1", "k", "9", "[1]\nK=9\nK=2\n"},
        {"first of duplicate sections", "[1]\nA=1\n[1]\nK=2\n", "1", "K", "9",
         "[1]\nA=1\nK=9\n[1]\nK=2\n"},
        {"damaged lines kept", "junk\n\xFF\xFE\n[1]\nno equals\nK=1\n  \xC7\xD1 = x \n", "1", "K",
         "2", "junk\n\xFF\xFE\n[1]\nno equals\nK=2\n  \xC7\xD1 = x \n"},
        {"empty file", "", "s", "k", "v", "[s]\nk=v\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        Prepare(c.before);
        EXPECT_TRUE(File().WriteString(c.szSection, c.szKey, c.szValue));
        EXPECT_EQ(Contents(), c.after);
        // Each write must also read back through a new object.
        EXPECT_EQ(File().GetString(c.szSection, c.szKey, kDefault, kLimit), c.szValue);
    }
}

// Reading creates nothing; the first write creates the folder with mode 0700 and the file with
// mode 0600.
TEST_F(ProfileFileTest, FirstWriteCreatesPrivateFolderAndFile) {
    ASSERT_FALSE(fs::exists(m_home.AppDir()));
    EXPECT_EQ(File().GetString("a", "k", kDefault, kLimit), kDefault);
    ASSERT_TRUE(File().WriteString("a", "k", "v"));
    EXPECT_EQ(Contents(), "[a]\nk=v\n");
    EXPECT_EQ(fs::status(m_home.AppDir()).permissions() & fs::perms::mask, fs::perms(0700));
    EXPECT_EQ(fs::status(FilePath()).permissions() & fs::perms::mask, fs::perms(0600));
}

// A file that was readable by others is mode 0600 after a rewrite, and its content is updated.
TEST_F(ProfileFileTest, RewrittenFileBecomesPrivate) {
    Prepare("[a]\nk=1\n");
    fs::permissions(FilePath(), fs::perms(0644));
    ASSERT_TRUE(File().WriteString("a", "k", "2"));
    EXPECT_EQ(fs::status(FilePath()).permissions() & fs::perms::mask, fs::perms(0600));
    EXPECT_EQ(Contents(), "[a]\nk=2\n");
}

// Each row is section, key and value. Refused are empty or blank sections, line breaks or zero
// bytes in any part, an empty key, and keys holding = or brackets; the file must stay as it was.
TEST_F(ProfileFileTest, RefusesWhatWouldNotReadBackAsItself) {
    const std::string before = "[a]\nk=1\n";
    const std::vector<std::vector<std::string>> cases = {
        {"", "k", "v"},
        {"  ", "k", "v"},
        {"a\nb", "k", "v"},
        {"a", "", "v"},
        {"a", "x=y", "v"},
        {"a", "[b]", "v"},
        {"a", "k", "1\n2"},
        {"a", "k", "1\r[b]"},
        {"a", "k", std::string("1\0002", 3)},
        {"a", "k\n", "v"},
        {"a", std::string("k\0", 2), "v"},
    };
    for (const auto& c : cases) {
        // PrintToString shows the row's escaped bytes in failures, which the label-less rows would
        // otherwise not show.
        SCOPED_TRACE(testing::PrintToString(c));
        Prepare(before);
        EXPECT_FALSE(File().WriteString(c[0], c[1], c[2]));
        EXPECT_EQ(Contents(), before);
    }
}

TEST_F(ProfileFileTest, UnusableFileGivesDefaultsAndIsLeftAlone) {
    // A folder in the file's place.
    fs::create_directories(FilePath());
    EXPECT_EQ(File().GetString("a", "k", kDefault, kLimit), kDefault);
    EXPECT_FALSE(File().WriteString("a", "k", "v"));
    EXPECT_TRUE(fs::is_directory(FilePath()));
    fs::remove(FilePath());

    // A file too large to be a profile: sparse, so the test stays cheap.
    Prepare("[a]\nk=1\n");
    // The file is grown one byte past kMaxFileBytes; both reads and writes refuse it, and its size
    // and first bytes stay as they were.
    fs::resize_file(FilePath(), ProfileFile::kMaxFileBytes + 1);
    EXPECT_EQ(File().GetString("a", "k", kDefault, kLimit), kDefault);
    EXPECT_FALSE(File().WriteString("a", "k", "2"));
    EXPECT_EQ(fs::file_size(FilePath()), ProfileFile::kMaxFileBytes + 1);
    std::string head(8, '\0');
    std::ifstream(FilePath(), std::ios::binary).read(head.data(), 8);
    EXPECT_EQ(head, "[a]\nk=1\n");
}

// Restores the hook whatever the test's outcome.
class CommitHookScope {
public:
    // SetCommitHook returns the hook it replaces; that hook is kept here and put back by the
    // destructor. Copying is deleted so the restore runs exactly once.
    explicit CommitHookScope(ProfileFile::CommitHook hook)
        : m_previous(ProfileFile::SetCommitHook(hook)) {}
    ~CommitHookScope() { ProfileFile::SetCommitHook(m_previous); }
    CommitHookScope(const CommitHookScope&) = delete;
    CommitHookScope& operator=(const CommitHookScope&) = delete;

private:
    ProfileFile::CommitHook m_previous;
};

TEST_F(ProfileFileTest, CrashBeforeReplaceKeepsPreviousContent) {
    const std::string before = "; keep\n[1]\nPASSWORD=secret\n";
    Prepare(before);
    {
        // A hook returning false makes WriteString fail before the profile is replaced.
        const CommitHookScope crash([] { return false; });
        EXPECT_FALSE(File().WriteString("1", "PASSWORD", "new"));
    }
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(File().GetString("1", "PASSWORD", kDefault, kLimit), "secret");
    // The crash left its temporary file beside the profile; it disturbs nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_home.AppDir()), fs::directory_iterator()), 2);

    // Once the hook is restored, the same write succeeds despite the leftover file.
    ASSERT_TRUE(File().WriteString("1", "PASSWORD", "new"));
    EXPECT_EQ(Contents(), "; keep\n[1]\nPASSWORD=new\n");
}

// A bare file name is placed in the app folder; absolute paths and relative paths containing a
// slash come back unchanged.
TEST_F(ProfileFileTest, BareNameResolvesToTheConfigFolder) {
    const std::string expected = (m_home.AppDir() / "dvrclient.ini").string();
    EXPECT_EQ(ProfileFile::ResolvePath("dvrclient.ini"), expected);
    EXPECT_EQ(ProfileFile("dvrclient.ini").GetPath(), expected);
    EXPECT_EQ(ProfileFile::ResolvePath("/etc/x.ini"), "/etc/x.ini");
    EXPECT_EQ(ProfileFile::ResolvePath("sub/x.ini"), "sub/x.ini");
}

} // namespace

namespace {

// What is written reads back byte for byte: blanks at the ends are quoted, and so is a value
// that is itself in quotes; anything else is written as it stands.
TEST_F(ProfileFileTest, ValuesRoundTripByteForByte) {
    // The value to write and the exact line that must then appear in the file.
    struct Case {
        std::string value;
        std::string line;
    };
    // Blanks at either end cause quoting; a value that starts and ends with a double quote is
    // wrapped in another pair; inner quotes, a lone opening quote and plain text are written as
    // they stand; an empty value gives "k=".
    const Case cases[] = {
        {" pw ", "k=\" pw \""},       {"pw ", "k=\"pw \""},     {"\tx", "k=\"\tx\""},
        {"  ", "k=\"  \""},           {"\"q\"", "k=\"\"q\"\""}, {"'s'", "k=\"'s'\""},
        {"a \"b\" c", "k=a \"b\" c"}, {"\"open", "k=\"open"},   {"", "k="},
        {"plain", "k=plain"},
    };
    for (const Case& c : cases) {
        // One object writes each case to the same key, replacing the previous case's value.
        ProfileFile file = File();
        ASSERT_TRUE(file.WriteString("a", "k", c.value)) << c.value;
        EXPECT_NE(Contents().find(c.line + "\n"), std::string::npos) << c.value;
        EXPECT_EQ(file.GetString("a", "k", kDefault, kLimit), c.value);
    }
    // Quotes written by hand are taken off as the Windows profile functions do.
    Prepare("[a]\nk=  \" x \"  \nj='y'\n");
    // The blanks around the value are trimmed first, then one pair of quotes is removed, keeping
    // the blanks inside; single quotes are removed the same way.
    EXPECT_EQ(File().GetString("a", "k", kDefault, kLimit), " x ");
    EXPECT_EQ(File().GetString("a", "j", kDefault, kLimit), "y");
}

// A file that is a symbolic link (relative or absolute, or a link to a link) stays a link; its
// target gets the new content, replaced atomically beside itself.
TEST_F(ProfileFileTest, WritesThroughASymbolicLinkToItsTarget) {
    // The link target lives outside the app folder; the relative case only reaches it because the
    // app folder sits one level below Root.
    const fs::path elsewhere = m_home.Root() / "dotfiles";
    fs::create_directories(elsewhere);
    const fs::path target = elsewhere / "real.ini";
    struct Case {
        const char* what;
        fs::path link;
    };
    const Case cases[] = {
        {"relative", fs::path("../dotfiles/real.ini")},
        {"absolute", target},
        {"link to a link", elsewhere / "hop.ini"},
    };
    // hop.ini links to real.ini in its own folder, so the third case reaches the target in two
    // hops.
    fs::create_symlink("real.ini", elsewhere / "hop.ini");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round resets the target's content and replaces the profile path with a new link.
        TempConfigHome::WriteFile(target, "[a]\nold=1\n");
        fs::create_directories(FilePath().parent_path());
        fs::remove(FilePath());
        fs::create_symlink(c.link, FilePath());
        // Each case writes its own value, so a value left from an earlier case cannot pass.
        const std::string value = "v" + std::to_string(++n);
        ASSERT_TRUE(File().WriteString("a", "k", value));
        EXPECT_TRUE(fs::is_symlink(FilePath()));
        // The new key is appended to the target's content, and the target's other lines are kept.
        EXPECT_EQ(TempConfigHome::ReadFile(target), "[a]\nold=1\nk=" + value + "\n");
        EXPECT_EQ(File().GetString("a", "k", kDefault, kLimit), value);
        // No temporary file named after the target may remain in either folder after a successful
        // write.
        for (const fs::path& folder : {FilePath().parent_path(), elsewhere}) {
            for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                EXPECT_EQ(entry.path().filename().string().find(".real.ini."), std::string::npos)
                    << entry.path();
            }
        }
    }
}

} // namespace
