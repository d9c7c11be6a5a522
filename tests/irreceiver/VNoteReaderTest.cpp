// VNoteReaderTest.cpp - the vNote reader and its Base64 decoder over hand-made notes.
#include <windows.h>
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include "Base64Reader.h"
#include "VNotePicture.h"

namespace {

// Feeds hand-made vNote texts to the reader classes and compares validity, properties and the
// decoded body with known results. One 60-byte picture serves as the reference: its Base64 is
// folded into a canonical note, which some tests use as it is and others damage in one place.
// Short bodies such as QUJD, which decodes to ABC, make the edge cases readable. The decoder is
// also called directly to test its output limit, and a saved body is read back from disk.
const char kPictureBase64[] = // PictureBytes()
    "/9j/4AAQSkZJRgABAgMEBQYHCAkKCwwNDg8QERITFBUWFxgZGhscHR4fICEiIyQlJicoKSorLC0uL//Z";

// 60 bytes: the start of a JFIF file, the bytes 0 to 47 and an end-of-image marker.
std::string PictureBytes()
{
    // The length is given because the fifth byte is zero and would otherwise end the string there.
    std::string bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
    for (int i = 0; i < 48; i++)
        bytes += (char)i;
    bytes += "\xFF\xD9";
    return bytes;
}

// The Base64 of the picture folded into lines of at most 76 characters.
std::string FoldedBody(const char* lineEnd, const char* indent = "")
{
    // The 80 characters give two lines, one of 76 and one of 4.
    std::string all = kPictureBase64, out;
    for (size_t i = 0; i < all.size(); i += 76)
        out += indent + all.substr(i, 76) + lineEnd;
    return out;
}

std::string CanonicalNote(const char* lineEnd = "\r\n")
{
    std::string e = lineEnd;
    return "BEGIN:VNOTE" + e + "VERSION:1.1" + e + "X-DOCOMO-BODY;ENCODING=BASE64:" + e +
           FoldedBody(lineEnd) + e + "END:VNOTE" + e;
}

std::string Decode(const std::string& text, size_t capacity = 64)
{
    // The decoder fills the buffer before resize cuts it to the returned byte count, so the result
    // shows exactly what was reported as written.
    std::string out(capacity, '\0');
    out.resize(DecodeBase64Text(text.data(), text.size(), (uint8_t*)&out[0], capacity));
    return out;
}

std::string BodyOf(const VNotePicture& note)
{
    // Built from pointer and length, since the picture contains zero bytes.
    return std::string((const char*)note.Body(), note.BodyLength());
}

TEST(VNoteReaderTest, CanonicalNoteIsValidAndDecodesThePicture)
{
    std::string text = CanonicalNote();
    VNotePicture note(text.data(), text.size());
    EXPECT_TRUE(note.IsValid());
    ASSERT_TRUE(note.HasBody());
    EXPECT_EQ(PictureBytes(), BodyOf(note));
    EXPECT_TRUE(note.IsJpegBody());
    EXPECT_STREQ("VNOTE", note.GetObjectType());
    EXPECT_STREQ("1.1", note.GetProperty("VERSION"));
    EXPECT_EQ(nullptr, note.GetProperty("X-DOCOMO-BODY")); // parameters belong to the key
}

// baseValid is the expected answer of VObjectReader::IsValid and valid that of VNotePicture, which
// also looks at the object type. hasBody can be true with an empty body.
struct NoteCase {
    const char* name;
    std::string text;
    bool baseValid;
    bool valid;
    bool hasBody;
    std::string body;
};

TEST(VNoteReaderTest, NoteShapes)
{
    const std::string crlf = "\r\n";
    std::string noFinalEnd = CanonicalNote();
    noFinalEnd.resize(noFinalEnd.size() - 2);
    std::string lowerCase = CanonicalNote();
    lowerCase.replace(0, 11, "begin:vnote");
    std::string lowerType = CanonicalNote();
    // Offset 6 is just past "BEGIN:", so only the type changes. The base check still passes, while
    // the picture's own check fails.
    lowerType.replace(6, 5, "vnote");
    // A std::string, so that the cases below can append '\0' as a real character in the middle of
    // a text.
    std::string note = "BEGIN:VNOTE\r\n";
    const std::string end = "END:VNOTE\r\n";
    // Validity and body are judged apart: a note without END is invalid but still yields its body.
    // Decoding keeps whole bytes only: in QUJDR the first four characters give ABC, and the fifth
    // carries just 6 bits and is dropped. Line breaks and spaces inside a folded body are skipped,
    // so QU, JD and REVG join to ABCDEF. An empty operator's body counts as absent, whereas an
    // empty plain BODY counts as present.
    NoteCase cases[] = {
        { "valid", CanonicalNote(), true, true, true, PictureBytes() },
        { "no final CR LF", noFinalEnd, false, false, true, PictureBytes() },
        { "LF only", CanonicalNote("\n"), false, false, false, "" },
        { "lower-case keys", lowerCase, false, false, true, PictureBytes() },
        { "lower-case type", lowerType, true, false, true, PictureBytes() },
        { "duplicate body, first wins",
          note + "X-DOCOMO-BODY;ENCODING=BASE64:QUJD\r\nX-DOCOMO-BODY;ENCODING=BASE64:REVG\r\n" + end, true,
          true, true, "ABC" },
        { "duplicate BEGIN, first wins", note + "BEGIN:VCARD\r\nBODY;ENCODING=BASE64:QUJD\r\n" + end, true,
          true, true, "ABC" },
        { "padding, one byte", note + "BODY;ENCODING=BASE64:QQ==\r\n" + end, true, true, true, "A" },
        { "padding, two bytes", note + "BODY;ENCODING=BASE64:QUI=\r\n" + end, true, true, true, "AB" },
        { "stray character keeps the bytes before it", note + "BODY;ENCODING=BASE64:QUJD*REVG\r\n" + end,
          true, true, true, "ABC" },
        { "lone last sextet dropped", note + "BODY;ENCODING=BASE64:QUJDR\r\n" + end, true, true, true,
          "ABC" },
        { "non-ASCII byte ends the body", note + "BODY;ENCODING=BASE64:QUJD\x82\xA0REVG\r\n" + end, true,
          true, true, "ABC" },
        { "folded with spaces", note + "BODY;ENCODING=BASE64:\r\n QU\r\n JD REVG\r\n" + end, true, true, true,
          "ABCDEF" },
        { "plain BODY when the operator's body is empty",
          note + "X-DOCOMO-BODY;ENCODING=BASE64:\r\nBODY;ENCODING=BASE64:QUJD\r\n" + end, true, true, true,
          "ABC" },
        { "empty operator's body and no BODY", note + "X-DOCOMO-BODY;ENCODING=BASE64:\r\n" + end, true, true,
          false, "" },
        { "empty BODY", note + "BODY;ENCODING=BASE64:\r\n" + end, true, true, true, "" },
        { "no body property", note + "VERSION:1.1\r\n" + end, true, true, false, "" },
        { "no END", note + "BODY;ENCODING=BASE64:QUJD\r\n", false, false, true, "ABC" },
        { "zero byte ends the text", note + "BODY;ENCODING=BASE64:QUJD\r\n" + '\0' + end, false, false, true,
          "ABC" },
        { "text before the first property is dropped",
          "garbage\r\n" + note + "BODY;ENCODING=BASE64:QUJD\r\n" + end, true, true, true, "ABC" },
        { "empty", "", false, false, false, "" },
    };
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.name);
        VNotePicture picture(c.text.data(), c.text.size());
        // The qualified name calls the base class check, which the picture's own IsValid would
        // otherwise hide.
        EXPECT_EQ(c.baseValid, picture.VObjectReader::IsValid());
        EXPECT_EQ(c.valid, picture.IsValid());
        EXPECT_EQ(c.hasBody, picture.HasBody());
        EXPECT_EQ(c.body, BodyOf(picture));
    }
}

TEST(VNoteReaderTest, ValuesKeepInnerLineBreaksAndDropOneFinalBreak)
{
    std::string text = "BEGIN:VNOTE\r\nX-DOCOMO-FILENAME:pic.jpg\r\nX-DOCOMO-SIZE:1234\r\n"
                       "SUMMARY:one\r\n two\r\n\r\nEMPTY:\r\nEND:VNOTE\r\n";
    VObjectReader reader(text.data(), text.size());
    EXPECT_STREQ("pic.jpg", reader.GetNoteFileName());
    EXPECT_STREQ("1234", reader.GetNoteSize());
    // The raw value ends in two line breaks and loses one. The folded line is not joined: its
    // break and leading space stay.
    EXPECT_STREQ("one\r\n two\r\n", reader.GetProperty("SUMMARY"));
    // A property with no value gives an empty string, an absent one null.
    EXPECT_STREQ("", reader.GetProperty("EMPTY"));
    EXPECT_EQ(nullptr, reader.GetProperty("summary"));
    EXPECT_EQ(nullptr, reader.GetProperty(""));
}

TEST(VNoteReaderTest, JpegBodyNeedsTheStartOfImageMarker)
{
    // Three bytes decide: "/9j/" decodes to FF D8 FF and passes, while "/9g=" stops after FF D8
    // and fails.
    struct {
        const char* body; // Base64
        bool jpeg;
    } cases[] = {
        { "/9j/4A==", true },      // FF D8 FF E0
        { "/9j/", true },          // FF D8 FF
        { "/9g=", false },         // FF D8 only
        { "iVBORw0KGgo=", false }, // a PNG signature
        { "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        std::string text = std::string("BEGIN:VNOTE\r\nBODY;ENCODING=BASE64:") + c.body + "\r\nEND:VNOTE\r\n";
        VNotePicture note(text.data(), text.size());
        EXPECT_EQ(c.jpeg, note.IsJpegBody());
    }
}

TEST(VNoteReaderTest, DecoderStaysWithinItsCapacity)
{
    EXPECT_EQ("ABCDEF", Decode("QUJDREVG"));
    // The limit falls inside the second group of four characters: D is written, E and F are not.
    EXPECT_EQ("ABCD", Decode("QUJDREVG", 4));
    EXPECT_EQ("A", Decode("QUJDREVG", 1));
    EXPECT_EQ("", Decode("QUJDREVG", 0));
    EXPECT_EQ("", Decode("=QUJD"));
    // Three characters without padding carry 18 bits: two whole bytes come out and the last 2 bits
    // are dropped.
    EXPECT_EQ("\xFB\xFF", Decode("+/+"));
}

TEST(VNoteReaderTest, SaveBodyWritesTheExactBytes)
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof(folder), folder);
    std::string path = std::string(folder) + "vnote_save_test.jpg";
    std::string text = CanonicalNote();
    VNotePicture note(text.data(), text.size());
    ASSERT_TRUE(note.SaveBody(path.c_str()));
    // Share mode 0 makes this open fail if SaveBody still held the file open.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    // Larger than the 60 bytes expected, so surplus bytes in the file would show in the
    // comparison.
    char buffer[256];
    DWORD read = 0;
    ReadFile(file, buffer, sizeof(buffer), &read, NULL);
    CloseHandle(file);
    DeleteFileA(path.c_str());
    EXPECT_EQ(PictureBytes(), std::string(buffer, read));
    EXPECT_FALSE(note.SaveBody("Z:\\no such folder\\x\\pic.jpg"));
}

} // namespace
