/*
 * Tests the XML parser wrapper that checks text before it reaches JUCE's parser. The tests cover
 * UTF-8 decoding with replacement characters, the subset of XML that JUCE writes, limits on
 * nesting depth and distinct names, JUCE's binary chunk format and whole-file reads with a size
 * limit. Each acceptance case is checked both through isPlainXml and through parse, so the two
 * must agree.
 */
#include <sharedKit/processor/SafeXmlParser.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace mk::test
{

namespace
{
using sharedKit::SafeXmlParser;

// Builds balanced nesting of the given depth; nested (3) gives "<a><a><a></a></a></a>".
juce::String nested (int depth)
{
    std::string text;

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    return text;
}
} // namespace

TEST (SafeXmlParser, DecodesUtf8AndReplacesEveryInvalidByte)
{
    struct Case
    {
        std::string bytes;
        const char* expectedUtf8;
    };

    const Case cases[] {
        { "plain", "plain" },
        { "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9" },
        { "\xef\xbb\xbfwith mark", "with mark" },
        { "end\xf0", "end\xef\xbf\xbd" },
        { "a\xc3", "a\xef\xbf\xbd" },
        { "\xff\xfe", "\xef\xbf\xbd\xef\xbf\xbd" },
        { "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd" },                     // overlong '/'
        { "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" },     // a surrogate
        { "\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" }, // above U+10FFFF
        { "\xf8\x88\x80\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" },
        { std::string ("cut\0here", 8), "cut" },
    };

    for (const auto& c : cases)
    {
        const auto decoded = SafeXmlParser::decodeUtf8 (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (std::string (decoded.toRawUTF8()), std::string (c.expectedUtf8)) << c.bytes;
        // Besides matching the expected bytes, every result must be valid UTF-8 for JUCE.
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (decoded.toRawUTF8(), std::numeric_limits<int>::max())) << c.bytes;
    }
}

TEST (SafeXmlParser, AcceptsTheXmlJuceWritesAndRefusesTheRest)
{
    juce::XmlElement written ("Pavo");
    written.setAttribute ("text", juce::String (juce::CharPointer_UTF8 ("a < b & \"c\" > 'd'\r\n\t\xc3\xa9")));
    written.createNewChildElement ("PARAMS")->createNewChildElement ("PARAM")->setAttribute ("id", "x");
    written.createNewChildElement ("note")->addTextElement ("1 < 2 & 3");

    struct Case
    {
        juce::String text;
        bool accepted;
    };

    const Case cases[] {
        { written.toString(), true },
        { written.toString (juce::XmlElement::TextFormat().singleLine()), true },
        { "<a/>", true },
        { "<!-- c --><?pi x?>\n<a x='1' y = \"2\"><![CDATA[<b>]]><!-- <b> -->&#65;&#x42;</a>trailing text", true },
        { "<a><?p?>text</a>", false },
        { nested (SafeXmlParser::maxNestingDepth), true },
        { nested (SafeXmlParser::maxNestingDepth + 1), false },
        { "", false },
        { "no xml", false },
        { "<a>", false },
        { "<a></b>", false },
        { "<a x=1/>", false },
        { "<a x=\"<\"/>", false },
        { "<a x=\"1\"", false },
        { "< a/>", false },
        { "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", false },
        { "<a>&e;</a>", false },
        { "<a>&<b><b><b>;</a>", false },
        { "<a x=\"&lt\"/>", false },
        { "<a>&AMP;</a>", false },
        { "<a>&#0;</a>", false },
        { "<a>&#xD800;</a>", false },
        { "<a>&#x110000;</a>", false },
        { "<a>&#;</a>", false },
        { "<a><!- x --></a>", false },
        { "<a><![CDATA[x</a>", false },
        { "<a><!-- x</a>", false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (SafeXmlParser::isPlainXml (c.text), c.accepted) << c.text;
        EXPECT_EQ (SafeXmlParser::parse (c.text) != nullptr, c.accepted) << c.text;
    }

    const auto parsed = SafeXmlParser::parse (written.toString());
    // Text that JUCE wrote parses back to an element equivalent to the original.
    EXPECT_TRUE (parsed->isEquivalentTo (&written, false));
}

TEST (SafeXmlParser, RefusesNestingThatWouldOverflowJucesParserBeforeParsing)
{
    // JUCE's parser recurses per level: this depth overflows the stack if it ever gets there.
    EXPECT_EQ (SafeXmlParser::parse (nested (100000)), nullptr);
    // Opening tags that are never closed must be refused too, so the depth limit holds even for
    // input that is not well formed.
    std::string unclosed = "<a>";

    for (int i = 0; i < 100000; ++i)
        unclosed += "<b x=\"1\">";

    EXPECT_EQ (SafeXmlParser::parse (unclosed), nullptr);
}

TEST (SafeXmlParser, RefusesMoreDistinctNamesThanAStateUses)
{
    // Element names "a", "n1", "n2"...; or "a", "b" and attribute names "n1", "n2"...
    const auto withNames = [] (size_t count, bool asElements)
    {
        std::string text = "<a>";

        for (size_t i = 1; i < (asElements ? count : count - 1); ++i)
            text += asElements ? "<n" + std::to_string (i) + "/>" : "<b n" + std::to_string (i) + "=\"\"/>";

        return text + "</a>";
    };

    for (const auto asElements : { true, false })
    {
        EXPECT_TRUE (SafeXmlParser::isPlainXml (withNames (SafeXmlParser::maxDistinctNames, asElements)));
        EXPECT_FALSE (SafeXmlParser::isPlainXml (withNames (SafeXmlParser::maxDistinctNames + 1, asElements)));
    }
}

TEST (SafeXmlParser, UnwrapsJucesBinaryFormatByItsRules)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("Pavo"), chunk);
    const auto* bytes = static_cast<const char*> (chunk.getData());
    const auto size = static_cast<int> (chunk.getSize());

    EXPECT_NE (SafeXmlParser::parseBinary (bytes, size), nullptr);
    EXPECT_NE (SafeXmlParser::parseBinary (bytes, size - 1), nullptr) << "the closing zero is not needed";
    // Only the first 8 bytes are kept, which leaves no XML text, so the chunk is refused.
    EXPECT_EQ (SafeXmlParser::parseBinary (bytes, 8), nullptr);
    EXPECT_EQ (SafeXmlParser::parseBinary (nullptr, size), nullptr);
    EXPECT_EQ (SafeXmlParser::parseBinary (bytes, -1), nullptr);

    struct Case
    {
        int offset;
        juce::uint8 value;
    };

    // Three corruptions of the chunk header: a changed byte 0, bytes 4 to 7 zeroed, and byte 7 set
    // to 0x80; each must be refused.
    for (const auto& c : { Case { 0, 'W' }, Case { 4, 0 }, Case { 7, 0x80 } })
    {
        juce::MemoryBlock changed (chunk);
        static_cast<juce::uint8*> (changed.getData())[c.offset] = c.value;

        if (c.offset == 4)
            std::memset (static_cast<char*> (changed.getData()) + 4, 0, 4); // length 0

        EXPECT_EQ (SafeXmlParser::parseBinary (changed.getData(), size), nullptr) << c.offset;
    }
}

TEST (SafeXmlParser, FilesAreReadWholeAndRefusedWhenTheyAreTooLarge)
{
    const auto file = juce::File::createTempFile (".xml");
    file.replaceWithText (juce::CharPointer_UTF8 ("<a>\xc3\xa9</a>"));
    EXPECT_NE (SafeXmlParser::parseFile (file), nullptr);

    {
        juce::FileOutputStream out (file);
        // JUCE's FileOutputStream opens an existing file at its end, so rewinding and truncating
        // make the file hold only the new text.
        out.setPosition (0);
        out.truncate();
        out << "<a>";
        // Together with the tags, the file is maxFileSizeBytes plus 7 bytes, just over the limit.
        out.writeRepeatedByte (' ', static_cast<size_t> (SafeXmlParser::maxFileSizeBytes));
        out << "</a>";
    }

    EXPECT_EQ (SafeXmlParser::parseFile (file), nullptr);
    EXPECT_EQ (SafeXmlParser::parseFile (file.getSiblingFile ("missing.xml")), nullptr);
    file.deleteFile();
}

} // namespace mk::test
