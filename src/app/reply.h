// Reply decoding: JSON text to GetLatestBody.
//
// Keys are matched to fields exactly, else ignoring letter case (as Unicode
// simple folding does, so "ſ" matches "s" and the Kelvin sign matches "k");
// unknown keys are ignored; a missing or null key leaves the field at zero
// (a null "data" empties the list); when a field appears twice the later
// value wins. Decoding fails on malformed JSON, an empty body, anything but
// white space after the value, or a value of the wrong JSON type: "code"
// takes only integers that fit 64 bits (no fraction, no exponent), the quote
// fields take only strings, "data" only a list of objects, and the whole
// reply only an object. The reply "null" is the zero envelope.
//
// Example:
//   DecodeResult r = DecodeGetLatestBody(R"({"code":0,"data":[]})");
//   // r.error is empty, r.body.Code == 0, r.body.Data is empty
//
// A reply with more than kMaxQuotes quotes fails: three bytes of reply
// ("{},") would otherwise cost a record of several hundred bytes and a table
// row each. A reply that starts with a byte order mark is malformed. Error
// texts hold no control character: C0, DEL and C1 controls from the reply
// are written as "<U+XXXX>".
//
// Note: bytes that are not valid UTF-8 are read as U+FFFD each, as the
// reply's producer may not send clean UTF-8.
#ifndef MORAVEL_APP_REPLY_H_
#define MORAVEL_APP_REPLY_H_

#include <cstddef>
#include <string_view>

#include "app/error.h"
#include "app/quote.h"

namespace moravel::app {

// Far above the few dozen currencies the bank quotes.
inline constexpr std::size_t kMaxQuotes = 10000;

struct DecodeResult {
  GetLatestBody body{};
  Error error{};  // set when decoding failed; `body` is then unspecified
};

DecodeResult DecodeGetLatestBody(std::string_view json);

}  // namespace moravel::app

#endif  // MORAVEL_APP_REPLY_H_
