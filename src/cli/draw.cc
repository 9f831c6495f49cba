#include "cli/draw.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "moravel/caption.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/renderer/glyphs.h"
#include "moravel/table.h"
#include "moravel/text/inert.h"
#include "moravel/text/markdown.h"
#include "moravel/text/number.h"
#include "moravel/text/width.h"

namespace moravel::cli {
namespace {

namespace table = moravel::table;
namespace renderer = moravel::table::renderer;
namespace text = moravel::table::text;

using Cells = std::span<const std::string_view>;

bool Markdown(const Options& options) { return options.style == renderer::kMarkdownStyle; }

}  // namespace

int EngineWrap(WrapMode mode) {
  switch (mode) {
    case WrapMode::kNormal: return table::WrapNormal;
    case WrapMode::kBreak: return table::WrapBreak;
    case WrapMode::kTruncate: return table::WrapTruncate;
    case WrapMode::kNone: return table::WrapNone;
  }
  return table::WrapNormal;
}

namespace {

std::string_view AlignName(Alignment alignment) {
  switch (alignment) {
    case Alignment::kLeft: return renderer::kAlignLeft;
    case Alignment::kRight: return renderer::kAlignRight;
    case Alignment::kCenter: return renderer::kAlignCenter;
    case Alignment::kDecimal: return renderer::kAlignDecimal;
  }
  return renderer::kAlignLeft;
}

// Per shown column: whether every non-empty cell seen is a number.
class NumberColumns {
 public:
  void Add(Cells cells) {
    if (cells.size() > numbers_.size()) {
      numbers_.resize(cells.size(), false);
      others_.resize(cells.size(), false);
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].empty() || others_[i]) continue;
      if (text::IsNumber(cells[i])) {
        numbers_[i] = true;
      } else {
        others_[i] = true;
      }
    }
  }
  bool Numeric(std::size_t column) const {
    return column < numbers_.size() && numbers_[column] && !others_[column];
  }

 private:
  std::vector<bool> numbers_;
  std::vector<bool> others_;
};

// Cells written for a Markdown table (text::MarkdownText), kept until the
// next call.
class MarkdownCells {
 public:
  Cells Escape(Cells cells) {
    texts_.resize(cells.size());
    views_.resize(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      texts_[i] = text::MarkdownText(cells[i]);
      views_[i] = texts_[i];
    }
    return views_;
  }

 private:
  std::vector<std::string> texts_;
  std::vector<std::string_view> views_;
};

// Everything a table needs that the rows decide.
struct TableShape {
  int columns = 0;
  const NumberColumns* numbers = nullptr;
};

table::Config MakeConfig(const Feed& feed, const Options& options, const TableShape& shape) {
  table::Config config;
  const bool markdown = Markdown(options);
  // Markdown rows are one line each, so nothing wraps.
  const int wrap = markdown ? table::WrapNone : EngineWrap(options.wrap);
  config.Header.Formatting.AutoFormat = table::kOff;
  config.Header.Wrapping.Global.Mode = wrap;
  config.Row.Wrapping.Global.Mode = wrap;
  config.Behavior.TrimSpace = table::kOff;
  config.Row.Alignment.Global = std::string(renderer::kAlignLeft);
  std::vector<table::Align> aligns(static_cast<std::size_t>(shape.columns),
                                   std::string(renderer::kAlignLeft));
  // Markdown's delimiter row can say "right" but not "decimal", and a
  // Markdown viewer aligns the cells itself.
  auto name = [markdown](Alignment alignment) {
    return std::string(markdown && alignment == Alignment::kDecimal ? renderer::kAlignRight
                                                                    : AlignName(alignment));
  };
  for (std::size_t i = 0; i < aligns.size(); ++i) {
    if (shape.numbers->Numeric(i)) aligns[i] = name(Alignment::kDecimal);
  }
  for (const AlignRule& rule : options.aligns) {
    const auto input = FindColumn(rule.column, feed.header());
    const auto position = input ? feed.columns().Position(*input) : std::nullopt;
    if (position && *position < shape.columns) {
      aligns[static_cast<std::size_t>(*position)] = name(rule.alignment);
    }
  }
  config.Row.Alignment.PerColumn = std::move(aligns);
  if (options.merge != MergeMode::kNone) {
    config.Row.Merging.Mode =
        options.merge == MergeMode::kVertical ? table::kMergeVertical : table::kMergeHierarchical;
    if (!options.merge_columns.empty() || feed.columns().numbered()) {
      table::base::Mapper<int, bool> by_column;
      if (options.merge_columns.empty()) {
        for (int i = feed.columns().numbered() ? 1 : 0; i < shape.columns; ++i) {
          by_column.Set(i, true);
        }
      }
      for (const ColumnRef& ref : options.merge_columns) {
        const auto input = FindColumn(ref, feed.header());
        if (const auto position = input ? feed.columns().Position(*input) : std::nullopt) {
          by_column.Set(*position, true);
        }
      }
      config.Row.Merging.ByColumnIndex = std::move(by_column);
    }
  }
  return config;
}

std::shared_ptr<renderer::Blueprint> MakeRenderer(const Options& options) {
  return renderer::NewBlueprint(
      renderer::Rendition{.Symbols = renderer::NewSymbols(options.style)});
}

// The options every table of this input gets; a stream adds its own after
// them, as WithStreaming must follow WithConfig.
std::vector<table::Option> TableOptions(const Feed& feed, const Options& options,
                                        const TableShape& shape, int width) {
  std::vector<table::Option> list;
  list.push_back(table::WithRenderer(MakeRenderer(options)));
  list.push_back(table::WithConfig(MakeConfig(feed, options, shape)));
  // Markdown rows are one line each, so no width limit can hold.
  list.push_back(table::WithTableWidth(Markdown(options) ? 0 : width));
  // A Markdown caption is a paragraph of its own (MarkdownCaption).
  if (!options.caption.empty() && !Markdown(options)) {
    list.push_back(table::WithCaption({.Text = options.caption}));
  }
  return list;
}

// Writes the caption of a table drawn in Markdown: a paragraph set apart by a
// blank line, since a line right under the table would be read as one more
// row.
void MarkdownCaption(const Options& options, Output& out) {
  if (!Markdown(options)) return;
  const std::string paragraph = text::MarkdownParagraph(options.caption);
  if (!paragraph.empty()) out.Write("\n" + paragraph + "\n");
}

// The titles to draw: none without a header, but Markdown needs a header row.
std::vector<std::string> DrawnTitles(const Feed& feed, const Options& options, int columns) {
  if (feed.has_header()) return feed.Titles();
  if (Markdown(options)) return std::vector<std::string>(static_cast<std::size_t>(columns));
  return {};
}

// The end of a drawing the engine reported failed: a failed write is the
// output's to report (or not, for a reader that went away), anything else
// is a problem of its own.
std::optional<Problem> Stopped(const table::Error& err, Output& out) {
  out.Flush();
  if (out.failure() != 0) return std::nullopt;
  return Problem{1, err.Text()};
}

std::optional<Problem> DrawBatch(Feed& feed, const Options& options, const Surface& surface,
                                 Output& out) {
  auto t = table::NewTable(out);
  NumberColumns numbers;
  MarkdownCells markdown;
  const bool escape = Markdown(options);
  std::size_t columns = 0;
  while (feed.Next()) {
    Cells cells = feed.cells();
    numbers.Add(cells);
    if (escape) cells = markdown.Escape(cells);
    columns = std::max(columns, cells.size());
    (void)t->Append(cells);
  }
  if (feed.problem()) return feed.problem();
  if (feed.CheckColumns()) return feed.problem();
  std::vector<std::string> titles = DrawnTitles(feed, options, static_cast<int>(columns));
  columns = std::max(columns, titles.size());
  if (columns == 0) return std::nullopt;  // an empty input draws nothing
  const TableShape shape{.columns = static_cast<int>(columns), .numbers = &numbers};
  const std::vector<table::Option> list = TableOptions(feed, options, shape, surface.width);
  t->Options(std::span<const table::Option>(list));
  if (!titles.empty()) {
    std::vector<std::string_view> views(titles.begin(), titles.end());
    t->Header(escape ? markdown.Escape(views) : Cells(views));
  }
  if (table::Error err = t->Render()) return Stopped(err, out);
  MarkdownCaption(options, out);
  return std::nullopt;
}

std::optional<Problem> DrawStream(Feed& feed, const Options& options, const Surface& surface,
                                  Output& out) {
  NumberColumns numbers;
  MarkdownCells markdown;
  const bool escape = Markdown(options);
  // The held rows, their texts owned: the reader's views last one row.
  std::vector<std::vector<std::string>> held;
  while (held.size() < static_cast<std::size_t>(options.sniff) && feed.Next()) {
    Cells cells = feed.cells();
    numbers.Add(cells);
    if (escape) cells = markdown.Escape(cells);
    held.emplace_back(cells.begin(), cells.end());
  }
  if (feed.problem()) return feed.problem();
  if (feed.CheckColumns()) return feed.problem();

  std::size_t columns = 0;
  for (const auto& row : held) columns = std::max(columns, row.size());
  std::vector<std::string> titles = DrawnTitles(feed, options, static_cast<int>(columns));
  if (escape) {
    std::vector<std::string_view> views(titles.begin(), titles.end());
    Cells escaped = markdown.Escape(views);
    titles.assign(escaped.begin(), escaped.end());
  }
  columns = std::max(columns, titles.size());
  if (columns == 0) return std::nullopt;

  // The engine holds the first rows too and lays the stream out by them as
  // it would lay out the whole table; the rows held here only tell which
  // columns are numbers and how many columns there are.
  const table::StreamConfig stream{.Enable = true, .Sample = options.sniff};
  const TableShape shape{.columns = static_cast<int>(columns), .numbers = &numbers};
  std::vector<table::Option> list = TableOptions(feed, options, shape, surface.width);
  auto t = table::NewTable(out, std::span<const table::Option>(list));
  t->Options(table::WithStreaming(stream));
  if (!titles.empty()) t->Header(titles);
  if (table::Error err = t->Start()) return Problem{1, err.Text()};

  std::vector<std::string_view> views;
  for (const auto& row : held) {
    views.assign(row.begin(), row.end());
    if (table::Error err = t->Append(Cells(views))) return Stopped(err, out);
  }
  held.clear();
  held.shrink_to_fit();
  std::string joined;
  bool warned = false;
  while (feed.Next()) {
    Cells cells = feed.cells();
    if (cells.size() > columns) {
      // No column can be added once drawing began: the extra fields go to
      // the last column, so nothing is lost; a JSON value with its key.
      joined.assign(cells[columns - 1]);
      const std::span<const std::string> keys =
          feed.reader().keys() != nullptr ? feed.header() : std::span<const std::string>();
      const std::size_t first_input = feed.columns().numbered() ? 1 : 0;
      for (std::size_t i = columns; i < cells.size(); ++i) {
        const std::size_t input = i - first_input;
        if (!keys.empty() && cells[i].empty()) continue;  // a key this row lacks
        joined += surface.join;
        if (input < keys.size()) {
          joined += keys[input];
          joined += ": ";
        }
        joined += cells[i];
      }
      views.assign(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(columns));
      views.back() = joined;
      cells = views;
      if (!warned && surface.warn) {
        warned = true;
        surface.warn(feed.name() + ":" + std::to_string(feed.reader().line()) +
                     ": more fields than the first rows had; the extra fields are shown in "
                     "the last column");
      }
    }
    // Escaped once joined, as a key or the delimiter may be markup too.
    if (escape) cells = markdown.Escape(cells);
    if (table::Error err = t->Append(cells)) return Stopped(err, out);
  }
  if (table::Error err = t->Close()) return Stopped(err, out);
  MarkdownCaption(options, out);
  if (const long long cut = t->StreamCutCells(); cut > 0 && surface.warn) {
    surface.warn(feed.name() + ": " + std::to_string(cut) +
                 (cut == 1 ? " cell was" : " cells were") + " cut; use --sniff or --batch");
  }
  return feed.problem();
}

}  // namespace

std::optional<Problem> DrawTable(Feed& feed, const Options& options, const Surface& surface,
                                 Output& out) {
  if (!feed.Open()) return feed.problem();
  // Delimited input knows its header now: a wrong column fails at once.
  if (feed.reader().keys() == nullptr && feed.CheckColumns()) return feed.problem();
  // A stream fixes its widths and cuts a later wider cell, which Markdown,
  // whose rows need no even width, never has to: it is drawn once read.
  return surface.stream && !Markdown(options) ? DrawStream(feed, options, surface, out)
                                              : DrawBatch(feed, options, surface, out);
}

void DrawStyles(Output& out) {
  for (int style = 1; style <= renderer::kStyleCount; ++style) {
    const std::string title =
        std::to_string(style) + " " + std::string(renderer::Style(style).Name()) + "\n";
    out.Write(title);
    auto t = table::NewTable(
        out,
        table::WithRenderer(
            renderer::NewBlueprint(renderer::Rendition{.Symbols = renderer::NewSymbols(style)})),
        table::WithConfig(table::Config{.Header = {.Formatting = {.AutoFormat = table::kOff}}}));
    t->Header("币种", "code", "rate");
    (void)t->Append("美元", "USD", "710.43");
    (void)t->Append("欧元", "EUR", "829.12");
    (void)t->Render();
    out.Write("\n");
  }
}

}  // namespace moravel::cli
