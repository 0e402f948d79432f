#pragma once
// The engineer's recommendations as cards. A card reads a plain view of the advice, so the
// screens can hand in whatever record holds it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/language.hpp"
#include "src/widgets/ui.hpp"

namespace kerbwright::widgets::advice {

enum class Severity { Info, Warning, Critical };

struct Parameter {
    std::string_view name;
    std::string_view unit;
    float current = 0;
    float target = 0;
};

struct Explanation {
    std::string_view why;
    std::string_view what_it_did;
    std::string_view check_next_lap;
    std::span<const float> readings;
    std::int32_t kept = 0;  // compared with 30 only
};

struct Card {
    std::string_view component;  // with the category, tells cards apart
    std::string_view category;
    std::string_view problem;
    std::string_view action;
    std::span<const Parameter> parameters;
    std::optional<Explanation> explanation;
    float confidence = 0;
    Severity severity = Severity::Info;
};

// "high confidence", "medium confidence" or the low sentence.
std::string_view confidence_line(const Card& card);
// "from one reading" or "across n readings", through the dictionary.
std::string seen_line(std::size_t readings, ac_core::Language language);

void list(Ui& ui, std::span<const Card> cards, bool with_reasons, std::string_view empty_text,
          ac_core::Language language = ac_core::Language::English);
void advice(Ui& ui, const Card& card, bool with_reasons, ac_core::Language language = ac_core::Language::English);
// One labelled line of a card's reasons; nothing when the text is empty.
void reason(Ui& ui, std::string_view label, std::string_view text);

}  // namespace kerbwright::widgets::advice
