/*
 * Draws advice cards, each with a severity mark, the problem, the action, any parameter changes, a
 * confidence line and, on request, labelled reasons. `list` draws every card through `advice`, or
 * the empty text when there are no cards. `advice` fades its colours in by an arrival value kept
 * per card id. `confidence_line` rates either the card's own confidence or, when there is an
 * explanation, the spread of its readings. `reason` and `seen_line` fill the reasons block.
 */
#include "src/widgets/advice.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "core/i18n.hpp"

#include "src/modules/motion/motion.hpp"
#include "src/theme.hpp"

namespace kerbwright::widgets::advice {
namespace {

// Returned for every case that is not rated high or medium, including too few readings and a mean
// near zero.
constexpr std::string_view LOW = "low — it is watching, not deciding";

struct Mark {
    std::string_view text;
    Colour colour;
};

// Warning and Critical get their own glyph and colour; Info, and anything else, falls through to
// the highlighted dot.
Mark mark_of(Severity s) {
    switch (s) {
    case Severity::Warning: return {"●", Palette::warning()};
    case Severity::Critical: return {"▲", Palette::critical()};
    case Severity::Info: break;
    }
    return {"·", Palette::highlight()};
}

}  // namespace

// Without readings, the card's confidence decides: 0.95 gives high and 0.8 gives medium. With
// readings, e counts them twice when at least 30 were kept. For example, readings {10, 12} with
// kept 40 give n 2, e 4, mean 11, deviation 1 and spread 0.09, which is high; with kept 10, e is 2
// and the result is low.
std::string_view confidence_line(const Card& card) {
    if (!card.explanation || card.explanation->readings.empty()) {
        if (card.confidence >= 0.9f) return "high confidence";
        if (card.confidence >= 0.7f) return "medium confidence";
        return LOW;
    }
    std::span<const float> xs = card.explanation->readings;
    std::size_t n = xs.size();
    std::size_t e = card.explanation->kept >= 30 ? 2 * n : n;
    if (n == 1 || e < 3) return LOW;
    float sum = 0;
    for (float x : xs) sum += x;
    float mean = sum / static_cast<float>(n);
    // The spread divides by |mean|, so a mean at or near zero is rated low instead.
    if (std::fabs(mean) <= std::numeric_limits<float>::epsilon()) return LOW;
    float sq = 0;
    for (float x : xs) sq += (x - mean) * (x - mean);
    // Population standard deviation relative to the size of the mean; 0.25 or less needs e ≥ 4 to
    // count as high.
    float spread = std::sqrt(sq / static_cast<float>(n)) / std::fabs(mean);
    if (e >= 4 && spread <= 0.25f) return "high confidence";
    if (spread <= 0.5f) return "medium confidence";
    return LOW;
}

std::string seen_line(std::size_t readings, ac_core::Language language) {
    if (readings == 1) return ac_core::i18n::tr_fmt("from one {0}", language, {"reading"});
    return ac_core::i18n::tr_fmt("across {0} {1}s", language, {std::to_string(readings), "reading"});
}

// Right-aligns the label in a 14-character field, so "WHY" gets 11 leading spaces; a label of 14
// or more characters gets none.
void reason(Ui& ui, std::string_view label_text, std::string_view text) {
    if (text.empty()) return;
    float size = 11.0f * Ui::scale();
    Face face = Ui::body_face();
    std::size_t n = characters(label_text);
    std::string field(n < 14 ? 14 - n : 0, ' ');
    field += label_text;
    field += "  ";
    label(ui, field, size, scaled(Palette::highlight(), 0.75f), face);
    ImGui::SameLine(0, 0);
    wrapped(ui, text, size, theme::weak(), face, std::max(ImGui::GetContentRegionAvail().x, 40.0f));
}

void advice(Ui& ui, const Card& card, bool with_reasons, ac_core::Language language) {
    Mark mark = mark_of(card.severity);
    // The id comes from the layout, the component and the category, so each card keeps its own
    // arrival animation; two cards sharing both strings share it.
    Id id = derive(derive(ui.layout_id(), card.component), card.category);
    // p scales the mark, problem and action colours, so the card fades in as it arrives.
    float p = motion::arrival(ui.memory, id);
    float s = Ui::scale();
    Face face = Ui::body_face();
    label(ui, mark.text, ImGui::GetFontSize(), scaled(mark.colour, p), face);
    ImGui::SameLine();
    ImGui::BeginGroup();
    float wrap = std::max(ImGui::GetContentRegionAvail().x, 60.0f);
    wrapped(ui, card.problem, 14.0f * s, scaled(theme::strong(), p), face, wrap);
    wrapped(ui, fmt::format("»  {}", card.action), 14.0f * s, scaled(mark.colour, 0.9f * p), face, wrap);
    for (const Parameter& q : card.parameters) {
        label(ui, q.name, 11.0f * s, theme::weak(), face);
        ImGui::SameLine();
        label(ui, fmt::format("{:.2f} {} → {:.2f} {}", q.current, q.unit, q.target, q.unit), 11.0f * s,
              Palette::highlight(), face);
    }
    label(ui, confidence_line(card), 11.0f * s, theme::weak(), face);
    if (with_reasons && card.explanation) {
        const Explanation& x = *card.explanation;
        advance(4.0f);
        reason(ui, "WHY", x.why);
        reason(ui, "WHAT IT DID", x.what_it_did);
        reason(ui, "CHECK NEXT LAP", x.check_next_lap);
        // The SEEN line appears only when there are readings to count.
        if (!x.readings.empty()) reason(ui, "SEEN", seen_line(x.readings.size(), language));
    }
    ImGui::EndGroup();
    advance(10.0f);
}

void list(Ui& ui, std::span<const Card> cards, bool with_reasons, std::string_view empty_text,
          ac_core::Language language) {
    if (cards.empty()) {
        label(ui, empty_text, 14.0f * Ui::scale(), theme::weak(), Ui::body_face());
        return;
    }
    for (const Card& c : cards) advice(ui, c, with_reasons, language);
}

}  // namespace kerbwright::widgets::advice
