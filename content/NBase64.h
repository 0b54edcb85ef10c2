#pragma once

// Conversion between bytes and standard Base64 text (alphabet A-Z, a-z, 0-9,
// '+', '/', padded with '='), as used by the HTTP basic authorisation header.

// Encodes length bytes into 4 * ceil(length / 3) characters. text receives a
// new array (owned by the caller, released with delete[]) holding the encoding
// followed by a NUL. Fails (text null, textLength 0) only when the text would
// not fit a 32-bit length or memory runs out.
bool Base64Encode(const unsigned char* data, unsigned length, unsigned char*& text, unsigned& textLength);

// Decodes the whole groups of four characters in text (a trailing partial
// group is ignored); a character outside the alphabet counts as 0. data
// receives a new array (owned by the caller) holding the bytes followed by a
// NUL; dataLength is 3 per group less one per '=' (at most two) ending the
// last group. Fails (data null, dataLength 0) only when memory runs out.
bool Base64Decode(const unsigned char* text, unsigned length, unsigned char*& data, unsigned& dataLength);
