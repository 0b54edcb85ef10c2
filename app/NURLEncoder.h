#pragma once
// Percent-encoding of text for links and form-encoded POST bodies, and its
// exact reverse.

#include "core/NString.h"
#include "core/NUtilMap.h"

class NURLEncoder
{
public:
    // out = a new NUL-terminated array (release with delete[]) holding the
    // encoded text; outLength and the result are its length without the NUL.
    // Letters and digits stay as they are; every other byte becomes a three-
    // character code: the characters of the punctuation table keep their
    // table codes (a line feed is "%0a"), all other bytes are written as '%'
    // and two upper-case hexadecimal digits. A null text or a length of 0 or
    // less gives the empty text. -1 with out null when the encoding would not
    // fit an int.
    static int Encode(const char* text, int length, char*& out, int& outLength);
    // The same encoding held in an owning string, so no caller frees a
    // buffer by hand; the empty text when the encoding would not fit.
    static NString Encoded(const NString& text);

    // The reverse of Encode: each code Encode writes becomes its byte again,
    // so Decode(Encode(x)) is x for any bytes. Anything else, a '%' not
    // starting such a code included ("%0A", "%zz", a '%' near the end), is
    // copied unchanged. Same output conventions as Encode.
    static int Decode(const char* text, int length, char*& out, int& outLength);

    // out = the form body of the fields in ascending key order (keys compared
    // byte by byte): key and value each encoded, joined by '=', entries
    // separated by '&'. An empty map gives the empty text.
    static void AllocURLEncodedPOSTData(const NUtilMap<NString, NString>& fields, NString& out);

private:
    // The three-character code of a byte that must be encoded, written to code.
    static void CodeOf(unsigned char byte, char code[3]);
    // Whether text[0..2] is the code Encode writes for some byte; that byte in byte.
    static bool IsCode(const char* text, unsigned char& byte);
};
