#include "app/print_table.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "app/escape.h"
#include "moravel/base/writer.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/renderer/glyphs.h"
#include "moravel/table.h"

namespace moravel::app {
namespace {

constexpr std::string_view kNotes =
    "备注：\n"
    "1. 单位：人民币/100外币。\n"
    "2. 本牌价展示的汇率仅供参考，成交价以各地分行实际交易汇率为准。\n";

}  // namespace

void PrintTable(const std::vector<GetLatestData>& quotes) {
  namespace renderer = table::renderer;
  table::base::FdWriter out(STDOUT_FILENO);
  auto t = table::NewWriter(out);

  // The titles are stored before the options, so they are prepared under the
  // default configuration.
  t->Header(std::vector<std::string>{"币种", "缩写", "现汇买入价", "现钞买入价", "现汇卖出价",
                                     "现钞卖出价", "发布时间"});
  auto blueprint = renderer::NewBlueprint(renderer::Rendition{.Symbols = renderer::NewSymbols(1)});
  t->Options(table::WithRenderer(blueprint),
             table::WithConfig(table::Config{.Row = {.Alignment = {.Global = "left"}}}));

  for (const GetLatestData& q : quotes) {
    // The fields are a server's text: control characters in them would reach
    // the terminal, so they are shown as visible characters instead. Cash
    // buying comes before the foreign-exchange selling price.
    (void)t->Append(std::vector<std::string>{
        ShowControls(q.CurrencyCHName), ShowControls(q.CurrencyENName), ShowControls(q.ForeignBuy),
        ShowControls(q.CashBuy), ShowControls(q.ForeignSell), ShowControls(q.CashSell),
        ShowControls(q.PublishDate + " " + q.PublishTime)});
  }
  (void)t->Render();

  out.Write(kNotes);
  out.Flush();
}

}  // namespace moravel::app
