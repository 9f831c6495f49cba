/*
 * Runs DecodeGetLatestBody on literal JSON and compares the filled envelope or the error text. The
 * accepted table pins down key matching, nulls, repeated keys, integer limits and text repair; the
 * rejected table covers syntax and type errors and scans each message for raw control characters.
 * Two further tests build large replies, one around kMaxQuotes and one with deep nesting under an
 * unknown key. Usd and kUsdJson describe the same quote, so a change to one needs the same change
 * in the other.
 */
#include "app/reply.h"

#include <gtest/gtest.h>

namespace moravel::app {
namespace {

GetLatestData Usd() {
  return {.CurrencyType = "014",
          .CurrencyCHName = "美元",
          .CurrencyENName = "USD",
          .Reference = "709.18",
          .ForeignBuy = "712.34",
          .ForeignSell = "715.35",
          .CashBuy = "706.53",
          .CashSell = "715.35",
          .PublishDate = "2025-11-04",
          .PublishTime = "09:30:00"};
}

// A bare quote object, not a full reply: the first accepted case wraps it in a "data" list.
constexpr std::string_view kUsdJson =
    R"({"currencyType":"014","currencyCHName":"美元","currencyENName":"USD",)"
    R"("reference":"709.18","foreignBuy":"712.34","foreignSell":"715.35","cashBuy":"706.53",)"
    R"("cashSell":"715.35","publishDate":"2025-11-04","publishTime":"09:30:00"})";

TEST(DecodeGetLatestBodyTest, AcceptedReplies) {
  const std::string usd(kUsdJson);
  const struct {
    const char* name;
    std::string json;
    std::int64_t code;
    std::string message;
    std::vector<GetLatestData> data;
    // clang-format off
  } cases[] = {
      {"full reply", R"({"code":0,"message":"success","data":[)" + usd + "]}", 0, "success",
       {Usd()}},
      {"two quotes in order", R"({"data":[{"currencyENName":"A"},{"currencyENName":"B"}]})", 0,
       "", {{.CurrencyENName = "A"}, {.CurrencyENName = "B"}}},
      {"empty list", R"({"code":0,"data":[]})", 0, "", {}},
      {"empty object", "{}", 0, "", {}},
      {"only code", R"({"code":0})", 0, "", {}},
      {"null data", R"({"code":0,"data":null})", 0, "", {}},
      {"null body", " null ", 0, "", {}},
      {"null fields", R"({"code":null,"message":null,"data":[{"cashBuy":null}]})", 0, "", {{}}},
      {"null element", R"({"data":[null]})", 0, "", {{}}},
      {"non-zero code", R"({"code":-7,"message":"busy"})", -7, "busy", {}},
      {"largest code", R"({"code":9223372036854775807})", INT64_MAX, "", {}},
      {"smallest code", R"({"code":-9223372036854775808})", INT64_MIN, "", {}},
      {"minus zero", R"({"code":-0})", 0, "", {}},
      {"case-insensitive keys", R"({"CODE":3,"Data":[{"CASHBUY":"1","cashsell":"2"}]})", 3, "",
       {{.CashBuy = "1", .CashSell = "2"}}},
      {"long s folds to s", "{\"me\xc5\xbf\xc5\xbf" "age\":\"m\",\"data\":[{\"ca\xc5\xbfhBuy\":\"1\"}]}",
       0, "m", {{.CashBuy = "1"}}},
      {"later key wins", R"({"code":1,"CODE":2,"code":3})", 3, "", {}},
      {"null does not reset", R"({"code":1,"code":null})", 1, "", {}},
      {"null data resets", R"({"data":[{}],"data":null})", 0, "", {}},
      {"unknown keys ignored", R"({"x":{"code":[1,{"y":2}]},"data":[{"z":[1],"cashBuy":"9"}],"w":1.5})",
       0, "", {{.CashBuy = "9"}}},
      {"white space around", " \t\r\n{\"code\":0} \n", 0, "", {}},
      {"escapes", R"({"message":"\u7f8e\n\"x\""})", 0, "美\n\"x\"", {}},
      {"lone surrogate escapes read as U+FFFD",
       R"({"message":"\ud800x\udc00\ud800\ud83d\ude00\\ud800","data":[{"cashBuy":"\uDBFF"}]})", 0,
       "\xef\xbf\xbdx\xef\xbf\xbd\xef\xbf\xbd\xf0\x9f\x98\x80\\ud800", {{.CashBuy = "\xef\xbf\xbd"}}},
      {"invalid UTF-8 read as U+FFFD", "{\"message\":\"a\xff\xfe" "b\"}", 0,
       "a\xef\xbf\xbd\xef\xbf\xbd" "b", {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DecodeResult r = DecodeGetLatestBody(c.json);
    // The assertion leaves the whole test, so after an unexpected error the remaining cases do not
    // run; the body is unspecified then and not worth comparing.
    ASSERT_FALSE(r.error) << r.error.Text();
    EXPECT_EQ(r.body.Code, c.code);
    EXPECT_EQ(r.body.Message, c.message);
    EXPECT_EQ(r.body.Data, c.data);
  }
}

TEST(DecodeGetLatestBodyTest, RejectedReplies) {
  // Integers outside the 64-bit ranges reach the decoder as floats, so -9223372036854775809 fails
  // in number_float, while 9223372036854775808 still fits unsigned and fails in number_unsigned.
  // In "type error before syntax error" the string code is recorded first, but the parser then
  // stops at the missing key and its syntax error is the one returned. In the escaped controls
  // case the parser itself writes U+0001, and EscapeParserText adds the forms for DEL and U+009B.
  const struct {
    const char* name;
    std::string json;
    std::string error_part;  // a piece of the expected error text
    // clang-format off
  } cases[] = {
      {"empty body", "", "json: "},
      {"blank body", "  \n", "json: "},
      {"not JSON", "<html>busy</html>", "json: "},
      {"truncated", R"({"code":0,"data":[)", "json: "},
      {"trailing garbage", R"({"code":0} x)", "json: "},
      {"second value", R"({"code":0}{})", "json: "},
      {"comment", R"({"code":0} // done)", "json: "},
      {"array body", "[]", "cannot unmarshal array into value of type GetLatestBody"},
      {"string body", R"("ok")", "cannot unmarshal string into value of type GetLatestBody"},
      {"code as string", R"({"code":"0"})", "cannot unmarshal string into GetLatestBody.code"},
      {"code as bool", R"({"code":false})", "cannot unmarshal bool into GetLatestBody.code"},
      {"code with fraction", R"({"code":0.0})", "cannot unmarshal number 0.0 into GetLatestBody.code"},
      {"code with exponent", R"({"code":1e2})", "cannot unmarshal number 1e2 into GetLatestBody.code"},
      {"code too large", R"({"code":9223372036854775808})",
       "cannot unmarshal number 9223372036854775808 into GetLatestBody.code"},
      {"code too small", R"({"code":-9223372036854775809})", "into GetLatestBody.code"},
      {"code far too large", R"({"code":123456789012345678901234567890})", "into GetLatestBody.code"},
      {"message as number", R"({"message":1})", "cannot unmarshal number into GetLatestBody.message"},
      {"data as object", R"({"data":{}})", "cannot unmarshal object into GetLatestBody.data"},
      {"element as string", R"({"data":["x"]})", "cannot unmarshal string into GetLatestBody.data"},
      {"price as number", R"({"code":0,"data":[{"foreignBuy":712.34}]})",
       "cannot unmarshal number into GetLatestBody.data.foreignBuy of type string"},
      {"price as array", R"({"data":[{"cashSell":["1"]}]})",
       "cannot unmarshal array into GetLatestBody.data.cashSell"},
      {"type error before syntax error", R"({"code":"x",)", "json: parse error"},
      {"control character in string", "{\"message\":\"a\x01\"}", "json: "},
      {"byte order mark", "\xef\xbb\xbf{\"code\":0}", "json: parse error at line 1, column 1"},
      {"controls in the error text are escaped", "{\"message\":\"[\x7f\xc2\x9b\x01\"}",
       "[<U+007F><U+009B><U+0001>"},
      {"C1 control after the value", "{}\xc2\x85", "json: "},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DecodeResult r = DecodeGetLatestBody(c.json);
    ASSERT_TRUE(r.error);
    const std::string& text = r.error.Text();
    EXPECT_NE(text.find(c.error_part), std::string::npos) << text;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Plain char may be signed, which would make 0xc2 negative and the comparisons below wrong.
      const auto byte = static_cast<unsigned char>(text[i]);
      // UTF-8 encodes U+0080 to U+009F as 0xc2 followed by 0x80 to 0x9f. A continuation byte is at
      // least 0x80, so testing the upper end is enough; U+00A0, which is 0xc2 0xa0, is not
      // flagged.
      const bool c1 =
          byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f;
      EXPECT_FALSE(byte < 0x20 || byte == 0x7f || c1) << "raw control at " << i << ": " << text;
    }
  }
}

TEST(DecodeGetLatestBodyTest, BoundsTheNumberOfQuotes) {
  // Joins the elements with commas: two of "{}" give {"code":0,"data":[{},{}]}.
  auto reply = [](std::size_t quotes, std::string_view element) {
    std::string json = R"({"code":0,"data":[)";
    for (std::size_t i = 0; i < quotes; ++i) json.append(i > 0 ? "," : "").append(element);
    return json + "]}";
  };
  // Objects and nulls reach AddQuote through different events, start_object and null, so the limit
  // is checked on both paths.
  for (std::string_view element : {"{}", "null"}) {
    SCOPED_TRACE(element);
    DecodeResult full = DecodeGetLatestBody(reply(kMaxQuotes, element));
    ASSERT_FALSE(full.error) << full.error.Text();
    EXPECT_EQ(full.body.Data.size(), kMaxQuotes);
    // AddQuote compares the size before adding: quote 10000 sees 9999 and is stored, quote 10001
    // sees 10000 and stops the parser.
    DecodeResult over = DecodeGetLatestBody(reply(kMaxQuotes + 1, element));
    EXPECT_EQ(over.error.Text(), "json: more than 10000 quotes in GetLatestBody.data");
  }
}

// The decoder pushes no frame for a skipped container. `skip_depth_` climbs to 100000 and falls
// back to 0, so the final brace closes the body's own frame.
TEST(DecodeGetLatestBodyTest, DeepNestingInUnknownKeyIsSkipped) {
  std::string json =
      R"({"code":0,"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  DecodeResult r = DecodeGetLatestBody(json);
  EXPECT_FALSE(r.error) << r.error.Text();
}

}  // namespace
}  // namespace moravel::app
