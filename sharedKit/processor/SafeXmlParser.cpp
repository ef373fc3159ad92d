#include "SafeXmlParser.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace mk::sharedKit
{

namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356; // "VC2!" read as a little-endian 32-bit word
constexpr size_t binaryXmlHeaderBytes = 8;
constexpr const char* replacementCharacter = "\xef\xbf\xbd";

bool isValidCodePoint (juce::uint32 c) noexcept
{
    return c > 0 && c <= 0x10ffff && (c < 0xd800 || c > 0xdfff);
}

/** Checks the text against the subset of XML that JUCE writes. Works on the bytes of valid UTF-8:
    every piece of syntax is ASCII, so a multi-byte character is only ever content.
*/
class PlainXmlScanner
{
public:
    explicit PlainXmlScanner (std::string_view textToScan) : text (textToScan) {}

    bool scan()
    {
        skipPrologue();

        if (! readStartTag())
            return false;

        while (! openElements.empty())
            if (! readContent())
                return false;

        // JUCE's parser stops at the root's end tag and ignores whatever follows.
        return true;
    }

private:
    static bool isWhitespace (char c) noexcept
    {
        return c == ' ' || (c >= '\t' && c <= '\r');
    }

    // The ASCII characters JUCE's parser accepts in names. Others (JUCE also takes non-ASCII
    // letters) are refused: this framework never writes them.
    static bool isNameCharacter (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool atEnd() const noexcept { return pos >= text.size(); }
    char peek (size_t offset = 0) const noexcept { return pos + offset < text.size() ? text[pos + offset] : '\0'; }
    bool startsWith (std::string_view prefix) const noexcept { return text.substr (pos, prefix.size()) == prefix; }

    void skipWhitespace() noexcept
    {
        while (! atEnd() && isWhitespace (text[pos]))
            ++pos;
    }

    bool skipPast (std::string_view opening, std::string_view terminator) noexcept
    {
        const auto found = text.find (terminator, pos + opening.size());

        if (found == std::string_view::npos)
            return false;

        pos = found + terminator.size();
        return true;
    }

    /** Comments and processing instructions; true when one was skipped, false at anything else
        (which includes an unterminated one: the caller then fails on the '<').
    */
    bool skipCommentOrInstruction() noexcept
    {
        if (startsWith ("<!--"))
            return skipPast ("<!--", "-->");

        if (startsWith ("<?"))
            return skipPast ("<?", "?>");

        return false;
    }

    void skipPrologue() noexcept
    {
        for (;;)
        {
            skipWhitespace();

            if (! skipCommentOrInstruction())
                return;
        }
    }

    std::string_view readName() noexcept
    {
        const auto start = pos;

        while (! atEnd() && isNameCharacter (text[pos]))
            ++pos;

        return text.substr (start, pos - start);
    }

    /** A name of an element or attribute; empty when there is none or too many different ones. */
    std::string_view readCountedName()
    {
        const auto name = readName();

        if (name.empty())
            return name;

        names.insert (name);
        return names.size() <= SafeXmlParser::maxDistinctNames ? name : std::string_view();
    }

    /** A predefined or numeric character reference naming a valid character. JUCE would look any
        other name up in a DTD, or take everything up to the next ';' as the name.
    */
    bool readReference() noexcept
    {
        ++pos; // '&'

        for (const std::string_view named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            if (startsWith (named))
            {
                pos += named.size();
                return true;
            }
        }

        if (peek() != '#')
            return false;

        ++pos;
        const auto hex = peek() == 'x';
        pos += hex ? 1 : 0;

        juce::uint32 codePoint = 0;
        int digits = 0;

        for (; ! atEnd() && text[pos] != ';'; ++pos, ++digits)
        {
            const auto value = juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (text[pos]));

            if (value < 0 || (! hex && value > 9) || digits >= (hex ? 6 : 7))
                return false;

            codePoint = codePoint * (hex ? 16u : 10u) + static_cast<juce::uint32> (value);
        }

        if (atEnd() || digits == 0 || ! isValidCodePoint (codePoint))
            return false;

        ++pos; // ';'
        return true;
    }

    bool readAttributeValue() noexcept
    {
        const auto quote = peek();

        if (quote != '"' && quote != '\'')
            return false;

        for (++pos; ! atEnd(); )
        {
            const auto c = text[pos];

            if (c == quote)
            {
                ++pos;
                return true;
            }

            if (c == '<')
                return false;

            if (c == '&')
            {
                if (! readReference())
                    return false;
            }
            else
            {
                ++pos;
            }
        }

        return false;
    }

    /** At a '<' that should open an element. */
    bool readStartTag()
    {
        if (peek() != '<')
            return false;

        ++pos;
        const auto name = readCountedName();

        if (name.empty())
            return false;

        for (;;)
        {
            skipWhitespace();

            if (startsWith ("/>"))
            {
                pos += 2;
                return true;
            }

            if (peek() == '>')
            {
                ++pos;
                openElements.push_back (name);
                return openElements.size() <= static_cast<size_t> (SafeXmlParser::maxNestingDepth);
            }

            if (readCountedName().empty())
                return false;

            skipWhitespace();

            if (peek() != '=')
                return false;

            ++pos;
            skipWhitespace();

            if (! readAttributeValue())
                return false;
        }
    }

    bool readEndTag()
    {
        pos += 2; // "</"

        if (readName() != openElements.back())
            return false;

        skipWhitespace();

        if (peek() != '>')
            return false;

        ++pos;
        openElements.pop_back();
        return true;
    }

    /** One piece of the innermost open element's content. */
    bool readContent()
    {
        if (atEnd())
            return false;

        const auto c = text[pos];

        if (c == '&')
            return readReference();

        if (c != '<')
        {
            ++pos;
            return true;
        }

        if (startsWith ("</"))
            return readEndTag();

        if (startsWith ("<![CDATA["))
            return skipPast ("<![CDATA[", "]]>");

        // A processing instruction inside an element sends JUCE's parser round in circles when
        // text follows it, so only comments are skipped here.
        if (startsWith ("<!--"))
            return skipCommentOrInstruction();

        return readStartTag();
    }

    std::string_view text;
    size_t pos = 0;
    std::vector<std::string_view> openElements;
    std::unordered_set<std::string_view> names;
};
} // namespace

juce::String SafeXmlParser::decodeUtf8 (const char* data, size_t numBytes)
{
    if (data == nullptr)
        return {};

    const auto* bytes = reinterpret_cast<const juce::uint8*> (data);
    const auto* end = bytes + numBytes;

    if (numBytes >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        bytes += 3;

    std::string out;
    out.reserve (numBytes);

    while (bytes < end && *bytes != 0)
    {
        const auto lead = *bytes;

        if (lead < 0x80)
        {
            out.push_back (static_cast<char> (lead));
            ++bytes;
            continue;
        }

        const auto length = lead >= 0xf8 ? 0 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
        auto codePoint = static_cast<juce::uint32> (lead & (0x7f >> length));
        auto valid = length > 0 && end - bytes >= length;

        for (int i = 1; valid && i < length; ++i)
        {
            valid = (bytes[i] & 0xc0) == 0x80;
            codePoint = (codePoint << 6) | (bytes[i] & 0x3fu);
        }

        constexpr juce::uint32 smallestOfLength[] { 0, 0, 0x80, 0x800, 0x10000 };
        valid = valid && isValidCodePoint (codePoint) && codePoint >= smallestOfLength[length];

        if (valid)
        {
            out.append (reinterpret_cast<const char*> (bytes), static_cast<size_t> (length));
            bytes += length;
        }
        else
        {
            // One replacement per bad byte keeps the decoder moving through any input.
            out.append (replacementCharacter);
            ++bytes;
        }
    }

    return juce::String::fromUTF8 (out.data(), static_cast<int> (out.size()));
}

bool SafeXmlParser::isPlainXml (const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    return PlainXmlScanner ({ utf8, std::strlen (utf8) }).scan();
}

std::unique_ptr<juce::XmlElement> SafeXmlParser::parse (const juce::String& text)
{
    if (! isPlainXml (text))
        return nullptr;

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> SafeXmlParser::parseBinary (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= static_cast<int> (binaryXmlHeaderBytes)
        || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return nullptr;

    const auto textLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (textLength <= 0)
        return nullptr;

    const auto available = sizeInBytes - static_cast<int> (binaryXmlHeaderBytes);
    const auto* text = static_cast<const char*> (data) + binaryXmlHeaderBytes;
    return parse (decodeUtf8 (text, static_cast<size_t> (juce::jmin (available, textLength))));
}

std::unique_ptr<juce::XmlElement> SafeXmlParser::parseFile (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxFileSizeBytes)
        return nullptr;

    juce::MemoryBlock content;

    if (! file.loadFileAsData (content))
        return nullptr;

    return parse (decodeUtf8 (static_cast<const char*> (content.getData()), content.getSize()));
}

} // namespace mk::sharedKit
