#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace mk::sharedKit
{

/** Reads XML that comes from outside (a host project, a preset file) without letting it crash or
    stall the plug-in.

    JUCE's parser recurses once per nesting level, expands entities of an inline DTD (recursively,
    without limit) and trusts its input to be valid UTF-8; JUCE's string iteration runs past the
    end of text that is not. So the text is first decoded into valid UTF-8 and checked against the
    plain XML that JUCE itself writes: one root element, no DTD, only the predefined and numeric
    character references, no raw '<' in attribute values, matching end tags, no processing
    instruction inside the root (JUCE's parser loops forever on one followed by text) and a
    bounded nesting depth. Anything else is refused before JUCE's parser sees it.
*/
class SafeXmlParser
{
public:
    /** Deeper than any state this framework writes (a product's state is a handful of levels),
        and shallow enough for the parser's recursion on a plug-in host's smaller thread stacks.
    */
    static constexpr int maxNestingDepth = 64;

    /** Parses text; null when it does not parse or is refused. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    /** Unwraps a host chunk in JUCE's binary XML format ("VC2!", 32-bit little-endian text length,
        text) by the rules of juce::AudioProcessor::getXmlFromBinary, then parses it safely.
    */
    static std::unique_ptr<juce::XmlElement> parseBinary (const void* data, int sizeInBytes);

    /** Reads and parses a whole file; null when it cannot be read, does not parse or is refused. */
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);

    /** Decodes UTF-8 bytes, replacing every invalid sequence with U+FFFD. The text ends at the
        first zero byte, as JUCE's strings do. A leading byte-order mark is dropped.
    */
    static juce::String decodeUtf8 (const char* data, size_t numBytes);

    /** True when the text is XML of the plain kind described above. */
    static bool isPlainXml (const juce::String& text);

    /** JUCE keeps every element and attribute name in one sorted, process-wide pool and inserts
        each new one in linear time: a few hundred thousand distinct names stall a restore for
        minutes. A state of this framework uses a few dozen.
    */
    static constexpr size_t maxDistinctNames = 4096;

    /** Files larger than this are not presets of this framework. */
    static constexpr juce::int64 maxFileSizeBytes = 16 * 1024 * 1024;
};

} // namespace mk::sharedKit
