// Each case drives a car that trips one rule and checks the whole advice list, word for word, in
// English and in Russian; then it takes the cause away and checks the advice goes.
#include "tests/core/engineer/rule_case.hpp"

namespace ac_core::engineer::testing {

// Compares the advice list with the table rows field by field in the language under test. The size
// is asserted first, so both lists are indexed in range and a wrong count stops the comparison at
// once.
void expect_advice(const std::vector<Recommendation>& got, const std::vector<Expected>& want,
                   Language lang) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const Recommendation& g = got[i];
        const Expected& w = want[i];
        // Severity, confidence, values, samples and parameters are shared by both languages; only
        // the texts are picked here.
        const Texts& t = lang == Language::English ? w.en : w.ru;
        // Tags every failure in this pass with the expected message, so a wrong entry in a list of
        // several is named.
        SCOPED_TRACE(t.message);
        EXPECT_EQ(g.component, t.component);
        EXPECT_EQ(g.category, t.category);
        EXPECT_EQ(g.message, t.message);
        EXPECT_EQ(g.action, t.action);
        EXPECT_EQ(g.severity, w.severity);
        // Confidence is compared within 1e-5, parameters and reason values within 1e-3, so float
        // rounding such as psi turned into bar does not fail a case.
        EXPECT_NEAR(g.confidence, w.confidence, 1e-5);
        // Parameter counts must match before the loop reads both sides by index.
        ASSERT_EQ(g.parameters.size(), w.parameters.size());
        for (std::size_t k = 0; k < w.parameters.size(); ++k) {
            EXPECT_EQ(g.parameters[k].name, w.parameters[k].name);
            EXPECT_NEAR(g.parameters[k].current, w.parameters[k].current, 1e-3);
            EXPECT_NEAR(g.parameters[k].target, w.parameters[k].target, 1e-3);
            EXPECT_EQ(g.parameters[k].unit, w.parameters[k].unit);
        }
        // An empty why in the row means the advice must carry no reasons at all; the other reason
        // fields are then not looked at.
        if (t.why.empty()) {
            EXPECT_FALSE(g.reasons.has_value());
            continue;
        }
        ASSERT_TRUE(g.reasons.has_value());
        EXPECT_EQ(g.reasons->why, t.why);
        EXPECT_EQ(g.reasons->what_it_did, t.what_it_did);
        EXPECT_EQ(g.reasons->check, t.check);
        // samples is compared only when reasons are expected, so rows without reasons leave it at
        // 0.
        EXPECT_EQ(g.reasons->samples, w.samples);
        ASSERT_EQ(g.reasons->values.size(), w.values.size());
        for (std::size_t k = 0; k < w.values.size(); ++k)
            EXPECT_NEAR(g.reasons->values[k], w.values[k], 1e-3);
    }
}

// Each case runs once per language, each time on a fresh Scenario so the first pass leaves no
// state behind. Setup trips the rule, run feeds the case's samples and returns the last list, and
// the optional clear step takes the cause away and expects an empty list after clear_samples more.
TEST_P(RuleTest, raises_only_its_advice_and_clears_it) {
    const RuleCase& c = GetParam();
    for (Language lang : {Language::English, Language::Russian}) {
        SCOPED_TRACE(lang == Language::English ? "English" : "Russian");
        Scenario s;
        s.engineer.settings.language = lang;
        c.setup(s);
        const auto out = s.run(c.samples);
        expect_advice(out, c.advice, lang);
        if (c.clear) {
            c.clear(s);
            EXPECT_TRUE(s.run(c.clear_samples).empty());
        }
    }
}

namespace {

// High and low pressure texts differ in the action and why only; the message and the last two
// reasons come per case through with().
const Texts PRESSURE_HIGH_EN{
    "Tyres (Racing)", "Pressure", "", "Deflate",
    "the tyre is building more pressure than the cold setting allows for", "", ""};
const Texts PRESSURE_HIGH_RU{
    "Шины (Racing)", "Давление", "", "Спустить",
    "шина набирает больше давления, чем рассчитано холодной установкой", "", ""};
const Texts PRESSURE_LOW_EN{"Tyres (Racing)", "Pressure", "", "Inflate",
                            "the tyre is not building enough heat to reach the window", "", ""};
const Texts PRESSURE_LOW_RU{"Шины (Racing)", "Давление", "", "Подкачать",
                            "шина не набирает достаточно тепла, чтобы войти в рабочее окно", "",
                            ""};

// Puts every tyre back at 27.5 psi, the default target these cases show.
void reset_pressures(Scenario& s) { set_all(s.reading.car.tyre_pressure_psi, 27.5f); }

// The value is pressure minus target in psi: 29.0 − 27.5 = 1.5. 1.5 over gives Info and 3.5 under
// on all four gives Warning, each wheel listed as a parameter.
const std::vector<RuleCase> PRESSURE_CASES{
    {"pressure_front_left_high",
     [](Scenario& s) { s.reading.car.tyre_pressure_psi[0] = 29.0f; }, SECOND,
     {{with(PRESSURE_HIGH_EN, "FL pressure: 29.0 psi (target 27.5 psi)",
            "FL 29.0 psi (target 27.5 psi)",
            "the hot pressure on FL after two laps at pace: 27.5 psi is the target"),
       with(PRESSURE_HIGH_RU, "FL давление: 29.0 psi (цель 27.5 psi)",
            "FL 29.0 psi (цель 27.5 psi)",
            "горячее давление на FL после двух кругов в темпе: цель 27.5 psi"),
       Severity::Info, 0.9f, {1.5f}, 1, {{"FL", 29.0f, 27.5f, "psi"}}}},
     reset_pressures},
    {"pressure_all_four_low",
     [](Scenario& s) { set_all(s.reading.car.tyre_pressure_psi, 24.0f); }, SECOND,
     {{with(PRESSURE_LOW_EN, "All four pressure: 24.0 psi (target 27.5 psi)",
            "All four 24.0 psi (target 27.5 psi)",
            "the hot pressure on all four after two laps at pace: 27.5 psi is the target"),
       with(PRESSURE_LOW_RU, "Все четыре давление: 24.0 psi (цель 27.5 psi)",
            "Все четыре 24.0 psi (цель 27.5 psi)",
            "горячее давление на все четыре после двух кругов в темпе: цель 27.5 psi"),
       Severity::Warning, 0.9f, {-3.5f, -3.5f, -3.5f, -3.5f}, 1,
       {{"FL", 24, 27.5f, "psi"}, {"FR", 24, 27.5f, "psi"}, {"RL", 24, 27.5f, "psi"},
        {"RR", 24, 27.5f, "psi"}}}},
     reset_pressures},
    {"pressure_own_rear_target",
     [](Scenario& s) { s.engineer.settings.target_hot_pressure_rear = 26.0f; }, SECOND,
     {{with(PRESSURE_HIGH_EN, "Rears pressure: 27.5 psi (target 26.0 psi)",
            "Rears 27.5 psi (target 26.0 psi)",
            "the hot pressure on rears after two laps at pace: 26.0 psi is the target"),
       with(PRESSURE_HIGH_RU, "Задние давление: 27.5 psi (цель 26.0 psi)",
            "Задние 27.5 psi (цель 26.0 psi)",
            "горячее давление на задние после двух кругов в темпе: цель 26.0 psi"),
       Severity::Info, 0.9f, {1.5f, 1.5f}, 1,
       {{"RL", 27.5f, 26.0f, "psi"}, {"RR", 27.5f, 26.0f, "psi"}}}},
     [](Scenario& s) { s.reading.car.tyre_pressure_psi = {27.5f, 27.5f, 26.0f, 26.0f}; }},
    {"pressure_in_bar_names_bar_parameters",
     [](Scenario& s) {
         // FL at 26.0 and FR at 26.2 are joined as Fronts; 1.80 matches their mean, 26.1 psi or
         // 1.7995 bar, and the 27.5 target is 1.896, shown 1.90. The reason values stay in psi,
         // −1.5 and −1.3.
         s.engineer.settings.pressure_unit = PressureUnit::Bar;
         s.reading.car.tyre_pressure_psi[0] = 26.0f;
         s.reading.car.tyre_pressure_psi[1] = 26.2f;
     },
     SECOND,
     {{with(PRESSURE_LOW_EN, "Fronts pressure: 1.80 bar (target 1.90 bar)",
            "Fronts 1.80 bar (target 1.90 bar)",
            "the hot pressure on fronts after two laps at pace: 1.90 bar is the target"),
       with(PRESSURE_LOW_RU, "Передние давление: 1.80 bar (цель 1.90 bar)",
            "Передние 1.80 bar (цель 1.90 bar)",
            "горячее давление на передние после двух кругов в темпе: цель 1.90 bar"),
       Severity::Info, 0.9f, {-1.5f, -1.3f}, 1,
       {{"FL", 26.0f * 0.0689476f, 27.5f * 0.0689476f, "bar"},
        {"FR", 26.2f * 0.0689476f, 27.5f * 0.0689476f, "bar"}}}},
     reset_pressures},
    {"pressure_grip_allowance_moves_the_target_not_the_window",
     [](Scenario& s) {
         // With grip at 0.5 the target moves from 27.5 to 27.8 psi, so 28.8 reads 1.0 over it.
         s.reading.capabilities.track_grip = true;
         s.reading.session.surface_grip = 0.5f;
         s.reading.car.tyre_pressure_psi[0] = 28.8f;
     },
     SECOND,
     {{with(PRESSURE_HIGH_EN, "FL pressure: 28.8 psi (target 27.8 psi)",
            "FL 28.8 psi (target 27.8 psi)",
            "the hot pressure on FL after two laps at pace: 27.8 psi is the target"),
       with(PRESSURE_HIGH_RU, "FL давление: 28.8 psi (цель 27.8 psi)",
            "FL 28.8 psi (цель 27.8 psi)",
            "горячее давление на FL после двух кругов в темпе: цель 27.8 psi"),
       Severity::Info, 0.9f, {1.0f}, 1, {{"FL", 28.8f, 27.8f, "psi"}}}},
     reset_pressures},
    {"pressure_own_window_holds_the_wheel",
     [](Scenario& s) {
         // A user window of 25 to 29 psi keeps 28.0 from raising anything, though it is 0.5 above
         // the 27.5 target.
         s.engineer.settings.alerts.tyre_pressure_min = 25.0f;
         s.engineer.settings.alerts.tyre_pressure_max = 29.0f;
         s.reading.car.tyre_pressure_psi[0] = 28.0f;
     },
     SECOND, {}},
    {"pressure_not_advised_when_slow",
     [](Scenario& s) {
         // At 8 km/h even all four at 24 psi, which raise a Warning at speed, give nothing over
         // three seconds.
         s.reading.car.speed_kmh = 8;
         set_all(s.reading.car.tyre_pressure_psi, 24.0f);
     },
     3 * SECOND, {}},
};

const Texts COLD_EN{"Tyres", "Temperature", "", "Warm tyres",
                    "not enough energy is going into the tyre to bring it into its window", "",
                    ""};
const Texts COLD_RU{"Шины", "Температура", "", "Прогреть шины",
                    "в шину идёт слишком мало энергии, чтобы вывести её в рабочее окно", "", ""};
const Texts HOT_EN{"Tyres", "Overheat", "", "Cool tyres",
                   "the tyre is being given more energy than it can shed", "", ""};
const Texts HOT_RU{"Шины", "Перегрев", "", "Остудить шины",
                   "шина получает больше энергии, чем успевает отдать", "", ""};

// Sets the inner, middle and outer tread temperatures of one wheel.
void tread(Scenario& s, std::size_t wheel, float inner, float middle, float outer) {
    s.reading.car.tyre_temp_inner_c[wheel] = inner;
    s.reading.car.tyre_temp_middle_c[wheel] = middle;
    s.reading.car.tyre_temp_outer_c[wheel] = outer;
}

// Values are the distance outside the window: 75 − 70 = 5 for cold tread, 115 − 100 = 15 for hot;
// FL at 95 sits inside and is not listed.
const std::vector<RuleCase> TEMPERATURE_CASES{
    {"tyres_cold_all_four",
     [](Scenario& s) {
         s.reading.capabilities.tyre_edge_temps = true;
         for (std::size_t i = 0; i < 4; ++i) tread(s, i, 70, 70, 70);
     },
     SECOND,
     {{with(COLD_EN, "All four COLD: 70°C (tread)", "All four 70°C (window from 75°C)",
            "the temperature on all four after a lap at pace: the window starts at 75°C"),
       with(COLD_RU, "Все четыре ХОЛОДНЫЕ: 70°C (протектор)", "Все четыре 70°C (окно от 75°C)",
            "температура на все четыре после круга в темпе: окно начинается с 75°C"),
       Severity::Warning, 0.95f, {5, 5, 5, 5}, 1}},
     [](Scenario& s) {
         for (std::size_t i = 0; i < 4; ++i) tread(s, i, 85, 85, 85);
     }},
    {"tyre_front_right_overheating",
     [](Scenario& s) {
         s.reading.capabilities.tyre_edge_temps = true;
         tread(s, 1, 115, 115, 115);
         tread(s, 0, 95, 95, 95);
     },
     SECOND,
     {{with(HOT_EN, "FR OVERHEATING: 115°C (tread)", "FR 115°C (window to 100°C)",
            "the temperature on FR a lap after the change: the window ends at 100°C"),
       with(HOT_RU, "FR ПЕРЕГРЕВ: 115°C (протектор)", "FR 115°C (окно до 100°C)",
            "температура на FR через круг после изменения: окно заканчивается на 100°C"),
       Severity::Critical, 0.95f, {15}, 1}},
     [](Scenario& s) { tread(s, 1, 95, 95, 95); }},
    {"tyres_core_reading_in_fahrenheit",
     [](Scenario& s) {
         // In Fahrenheit the texts convert (70°C is 158°F, 75°C is 167°F), while the values stay
         // 5, in Celsius.
         s.engineer.settings.temp_unit = TempUnit::Fahrenheit;
         set_all(s.reading.car.tyre_core_temp_c, 70);
     },
     SECOND,
     {{with(COLD_EN, "All four COLD: 158°F (core)", "All four 158°F (window from 167°F)",
            "the temperature on all four after a lap at pace: the window starts at 167°F"),
       with(COLD_RU, "Все четыре ХОЛОДНЫЕ: 158°F (сердцевина)",
            "Все четыре 158°F (окно от 167°F)",
            "температура на все четыре после круга в темпе: окно начинается с 167°F"),
       Severity::Warning, 0.95f, {5, 5, 5, 5}, 1}},
     [](Scenario& s) { set_all(s.reading.car.tyre_core_temp_c, 85); }},
    {"tyres_own_window_over_the_class_window",
     [](Scenario& s) {
         // The user window of 60 to 90 replaces the Formula class window, so a 95°C core is 5
         // over. The expected list holds only this advice, so 21 psi raises no pressure advice for
         // this class.
         s.engineer.car_class = CarClass::Formula;
         set_all(s.reading.car.tyre_pressure_psi, 21.0f);
         s.engineer.settings.alerts.tyre_temp_min = 60;
         s.engineer.settings.alerts.tyre_temp_max = 90;
         set_all(s.reading.car.tyre_core_temp_c, 95);
     },
     SECOND,
     {{with(HOT_EN, "All four OVERHEATING: 95°C (core)", "All four 95°C (window to 90°C)",
            "the temperature on all four a lap after the change: the window ends at 90°C"),
       with(HOT_RU, "Все четыре ПЕРЕГРЕВ: 95°C (сердцевина)", "Все четыре 95°C (окно до 90°C)",
            "температура на все четыре через круг после изменения: окно заканчивается на 90°C"),
       Severity::Critical, 0.95f, {5, 5, 5, 5}, 1}},
     [](Scenario& s) { set_all(s.reading.car.tyre_core_temp_c, 80); }},
    {"tyres_unknown_class_uses_the_settings_window",
     [](Scenario& s) {
         // An Unknown class falls back to the settings window, and the empty list shows 72°C lies
         // inside it.
         s.engineer.car_class = CarClass::Unknown;
         set_all(s.reading.car.tyre_core_temp_c, 72);
     },
     SECOND, {}},
    {"tyres_not_judged_below_100_kmh",
     [](Scenario& s) {
         // Below 100 km/h a 50°C core raises nothing.
         s.reading.car.speed_kmh = 80;
         set_all(s.reading.car.tyre_core_temp_c, 50);
     },
     3 * SECOND, {}},
};

const Texts CAMBER_EN{"Suspension", "Camber", "", "", "", "", ""};
const Texts CAMBER_RU{"Подвеска", "Развал", "", "", "", "", ""};

// Unlike with(), also sets the action and why, since the camber texts have neither fixed.
Texts camber(Texts t, std::string message, std::string action, std::string why, std::string what,
             std::string check) {
    t.message = std::move(message);
    t.action = std::move(action);
    t.why = std::move(why);
    t.what_it_did = std::move(what);
    t.check = std::move(check);
    return t;
}

// Turns on edge temperatures and puts 1.0 on acc_g[0]; every camber case starts here.
void cornering(Scenario& s) {
    s.reading.capabilities.tyre_edge_temps = true;
    s.reading.car.acc_g[0] = 1.0f;
}

const std::string LEANING_EN =
    "the tyre is leaning far enough that the inner shoulder carries the corner alone";
const std::string LEANING_RU =
    "шина наклонена так сильно, что в повороте работает только внутреннее плечо";
const std::string UPRIGHT_EN =
    "the tyre is standing too upright, so the outer shoulder takes the load in a corner";
const std::string UPRIGHT_RU =
    "шина стоит слишком прямо, и в повороте нагрузку берёт внешнее плечо";

// I-O is inner minus outer: 100 − 80 = 20 on both fronts, 80 − 83 = −3 on the rears. The camber
// advice counts its reasons in frames, so samples is SECOND here, not 1, and the action quotes the
// current camber.
const std::vector<RuleCase> CAMBER_CASES{
    {"camber_fronts_inner_edge_overheating",
     [](Scenario& s) {
         cornering(s);
         tread(s, 0, 100, 90, 80);
         tread(s, 1, 100, 90, 80);
     },
     SECOND,
     {{camber(CAMBER_EN, "Fronts inner edge overheating (I-O: 20°C)",
              "Less neg. camber (now: -2.9°). If maxed -> stiffen ARB", LEANING_EN,
              "Fronts I-O 20°C", "the I/M/O spread on Fronts next run out: 8°C is the window"),
       camber(CAMBER_RU, "Передние перегрев внутреннего края (I-O: 20°C)",
              "Меньше отриц. развала (сейчас: -2.9°). Если в пределе -> жёстче стабилизатор",
              LEANING_RU, "Передние I-O 20°C",
              "разброс В/С/Н на Передние в следующем выезде: окно 8°C"),
       Severity::Warning, 0.8f, {20, 20}, SECOND}}},
    {"camber_rears_outer_edge_hotter",
     [](Scenario& s) {
         cornering(s);
         tread(s, 2, 80, 81, 83);
         tread(s, 3, 80, 81, 83);
     },
     SECOND,
     {{camber(CAMBER_EN, "Rears outer edge hotter (I-O: -3°C)",
              "More neg. camber (now: -1.7°). If maxed -> soften ARB", UPRIGHT_EN,
              "Rears I-O -3°C", "the I/M/O spread on Rears next run out: 8°C is the window"),
       camber(CAMBER_RU, "Задние внешний край горячее (I-O: -3°C)",
              "Больше отриц. развала (сейчас: -1.7°). Если в пределе -> мягче стабилизатор",
              UPRIGHT_RU, "Задние I-O -3°C",
              "разброс В/С/Н на Задние в следующем выезде: окно 8°C"),
       Severity::Info, 0.7f, {-3, -3}, SECOND}}},
    {"camber_even_heat_without_a_camber_note",
     [](Scenario& s) {
         // 85/85/84 gives only 1°C of spread, too even; with camber at −0.0005 rad the action
         // leaves out the current angle.
         cornering(s);
         tread(s, 0, 85, 85, 84);
         s.reading.car.camber_rad[0] = -0.0005f;
     },
     SECOND,
     {{camber(CAMBER_EN, "FL heated too evenly (I-O: 1°C)",
              "More neg. camber. If maxed -> soften ARB", UPRIGHT_EN, "FL I-O 1°C",
              "the I/M/O spread on FL next run out: 8°C is the window"),
       camber(CAMBER_RU, "FL греется слишком равномерно (I-O: 1°C)",
              "Больше отриц. развала. Если в пределе -> мягче стабилизатор", UPRIGHT_RU,
              "FL I-O 1°C", "разброс В/С/Н на FL в следующем выезде: окно 8°C"),
       Severity::Info, 0.7f, {1}, SECOND}}},
    {"camber_spread_in_fahrenheit",
     [](Scenario& s) {
         // 20°C of spread is 36°F and the 8°C window 14.4°F, shown 14; camber of ±0.0005 rad again
         // drops the angle from the action.
         cornering(s);
         s.engineer.settings.temp_unit = TempUnit::Fahrenheit;
         tread(s, 0, 100, 90, 80);
         tread(s, 1, 100, 90, 80);
         s.reading.car.camber_rad[0] = -0.0005f;
         s.reading.car.camber_rad[1] = 0.0005f;
     },
     SECOND,
     {{camber(CAMBER_EN, "Fronts inner edge overheating (I-O: 36°F)",
              "Less neg. camber. If maxed -> stiffen ARB", LEANING_EN, "Fronts I-O 36°F",
              "the I/M/O spread on Fronts next run out: 14°F is the window"),
       camber(CAMBER_RU, "Передние перегрев внутреннего края (I-O: 36°F)",
              "Меньше отриц. развала. Если в пределе -> жёстче стабилизатор", LEANING_RU,
              "Передние I-O 36°F", "разброс В/С/Н на Передние в следующем выезде: окно 14°F"),
       Severity::Warning, 0.8f, {20, 20}, SECOND}}},
    {"camber_needs_sixty_frames",
     [](Scenario& s) {
         // 59 samples, one short of the sixty the name asks for, raise nothing.
         cornering(s);
         tread(s, 0, 100, 90, 80);
     },
     59, {}},
};

// The default why says no full lap has been run on the set; the case with laps replaces it.
const Texts WEAR_EN{"Tyres", "Wear", "", "Box / Careful", "no complete lap on this set yet", "",
                    ""};
const Texts WEAR_RU{"Шины", "Износ", "", "В боксы / Аккуратно",
                    "на этом комплекте ещё нет полного круга", "", ""};

void wear_on(Scenario& s) { s.reading.capabilities.tyre_wear = true; }
void worn(Scenario& s, float v) {
    wear_on(s);
    s.reading.car.tyre_wear[0] = v;
}

// In every wear case the value is 96 minus the wear: 6 at 90, 16 at 80, 2 and 1 at 94 and 95. 80
// is Critical and 90 Warning unless wear_critical is raised to 97.
const std::vector<RuleCase> WEAR_CASES{
    {"tyre_wear_high", [](Scenario& s) { worn(s, 90); }, SECOND,
     {{with(WEAR_EN, "FL high wear: 90.0%", "FL 90.0% — FL 90.0 %",
            "the life on FL at the end of the next lap"),
       with(WEAR_RU, "FL сильный износ: 90.0%", "FL 90.0% — FL 90.0 %",
            "ресурс на FL в конце следующего круга"),
       Severity::Warning, 0.9f, {6}, 1}},
     [](Scenario& s) { s.reading.car.tyre_wear[0] = 100; }},
    {"tyre_worn_out", [](Scenario& s) { worn(s, 80); }, SECOND,
     {{with(WEAR_EN, "FL WORN OUT: 80.0%", "FL 80.0% — FL 80.0 %",
            "the life on FL at the end of the next lap"),
       with(WEAR_RU, "FL ИЗНОШЕНЫ: 80.0%", "FL 80.0% — FL 80.0 %",
            "ресурс на FL в конце следующего круга"),
       Severity::Critical, 0.9f, {16}, 1}}},
    {"tyre_wear_critical_level_above_warning_makes_every_wheel_critical",
     [](Scenario& s) {
         s.engineer.settings.alerts.wear_critical = 97;
         worn(s, 90);
     },
     SECOND,
     {{with(WEAR_EN, "FL WORN OUT: 90.0%", "FL 90.0% — FL 90.0 %",
            "the life on FL at the end of the next lap"),
       with(WEAR_RU, "FL ИЗНОШЕНЫ: 90.0%", "FL 90.0% — FL 90.0 %",
            "ресурс на FL в конце следующего круга"),
       Severity::Critical, 0.9f, {6}, 1}}},
    {"tyre_wear_with_laps_on_the_set",
     [](Scenario& s) {
         // Three laps on the set replace the default why, and the lowest laps_left, 3.4 on FL, is
         // shown as ~3; the −1 entries belong to rears that raise nothing.
         wear_on(s);
         s.engineer.stats.last_completed_laps = 0;
         s.engineer.stats.laps_on_set = 3;
         s.engineer.stats.laps_left = {3.4f, 7.0f, -1, -1};
         s.reading.car.tyre_wear[0] = 94;
         s.reading.car.tyre_wear[1] = 95;
     },
     SECOND,
     {{[] {
           // The fronts are named by the lower wear, 94.0, while the reasons list both wheels.
           Texts t = with(WEAR_EN, "Fronts high wear: 94.0%", "Fronts 94.0% — FL 94.0 %, FR 95.0 %",
                          "the life on fronts at the end of the next lap: ~3 laps left at this "
                          "rate");
           t.why = "3 laps on this set";
           return t;
       }(),
       [] {
           Texts t = with(WEAR_RU, "Передние сильный износ: 94.0%",
                          "Передние 94.0% — FL 94.0 %, FR 95.0 %",
                          "ресурс на передние в конце следующего круга: при таком темпе осталось "
                          "~3 кругов");
           t.why = "3 кругов на этом комплекте";
           return t;
       }(),
       Severity::Warning, 0.9f, {2, 1}, 1}}},
    {"tyre_wear_needs_the_capability",
     [](Scenario& s) { s.reading.car.tyre_wear[0] = 80; }, SECOND, {}},
};

const Texts PADS_EN{"Brakes", "Wear", "", "Plan a stop",
                    "braking energy is worn off the friction material, and there is a finite "
                    "amount of it",
                    "", ""};
const Texts PADS_RU{"Тормоза", "Износ", "", "Запланируйте пит-стоп",
                    "энергия торможения стирает фрикционный материал, а его запас конечен", "",
                    ""};

// Swaps the action, used where the pads are done and the advice becomes a stop.
Texts box(Texts t, const char* action) {
    t.action = action;
    return t;
}

// Turns on brake wear and sets pad and disc thickness per wheel, in FL, FR, RL, RR order as the
// messages show.
void brakes(Scenario& s, std::array<float, 4> pads, std::array<float, 4> discs) {
    s.reading.capabilities.brake_wear = true;
    s.reading.car.brake_pad_mm = pads;
    s.reading.car.brake_disc_mm = discs;
}

// Pad values are thickness minus 12 (10 → −2, 7 → −5, 7.5 → −4.5), disc values thickness minus 29
// (28.9 → −0.1, 28 → −1); pads under 8 mm are Critical with Box. Zero pads silence the 28 mm discs
// too.
const std::vector<RuleCase> BRAKE_WEAR_CASES{
    {"pads_low_at_the_rear",
     [](Scenario& s) { brakes(s, {20, 20, 10, 10}, {32, 32, 32, 32}); }, SECOND,
     {{with(PADS_EN, "Rears pads low: 10.0 mm", "Rears 10.0 mm — RL 10.0 mm, RR 10.0 mm",
            "the same figure on rears two laps from now: below 8 mm it is a stop rather than a "
            "plan"),
       with(PADS_RU, "Задние колодки на исходе: 10.0 mm", "Задние 10.0 mm — RL 10.0 mm, RR 10.0 mm",
            "та же цифра на задние через два круга: ниже 8 мм это уже пит-стоп, а не план"),
       Severity::Warning, 0.9f, {-2, -2}, 1}},
     [](Scenario& s) { brakes(s, {20, 20, 20, 20}, {32, 32, 32, 32}); }},
    {"pads_done_at_the_rear",
     [](Scenario& s) { brakes(s, {20, 20, 7, 7}, {32, 32, 32, 32}); }, SECOND,
     {{box(with(PADS_EN, "Rears PADS DONE: 7.0 mm", "Rears 7.0 mm — RL 7.0 mm, RR 7.0 mm",
                "the same figure on rears two laps from now: below 8 mm it is a stop rather than "
                "a plan"),
           "Box"),
       box(with(PADS_RU, "Задние КОЛОДКИ СТЁРТЫ: 7.0 mm", "Задние 7.0 mm — RL 7.0 mm, RR 7.0 mm",
                "та же цифра на задние через два круга: ниже 8 мм это уже пит-стоп, а не план"),
           "В боксы"),
       Severity::Critical, 0.9f, {-5, -5}, 1}}},
    {"disc_thin",
     [](Scenario& s) { brakes(s, {20, 20, 20, 20}, {32, 32, 32, 28.9f}); }, SECOND,
     {{with(PADS_EN, "RR disc thin: 28.9 mm", "RR 28.9 mm — RR 28.9 mm",
            "the same figure on RR two laps from now: below 28 mm it is a stop rather than a "
            "plan"),
       with(PADS_RU, "RR диск тонкий: 28.9 mm", "RR 28.9 mm — RR 28.9 mm",
            "та же цифра на RR через два круга: ниже 28 мм это уже пит-стоп, а не план"),
       Severity::Warning, 0.9f, {-0.1f}, 1}},
     [](Scenario& s) { brakes(s, {20, 20, 20, 20}, {32, 32, 32, 32}); }},
    {"pad_and_disc_on_one_wheel",
     [](Scenario& s) { brakes(s, {7.5f, 20, 20, 20}, {28, 32, 32, 32}); }, SECOND,
     {{box(with(PADS_EN, "FL PADS DONE: 7.5 mm", "FL 7.5 mm — FL 7.5 mm",
                "the same figure on FL two laps from now: below 8 mm it is a stop rather than a "
                "plan"),
           "Box"),
       box(with(PADS_RU, "FL КОЛОДКИ СТЁРТЫ: 7.5 mm", "FL 7.5 mm — FL 7.5 mm",
                "та же цифра на FL через два круга: ниже 8 мм это уже пит-стоп, а не план"),
           "В боксы"),
       Severity::Critical, 0.9f, {-4.5f}, 1},
      {with(PADS_EN, "FL disc thin: 28.0 mm", "FL 28.0 mm — FL 28.0 mm",
            "the same figure on FL two laps from now: below 28 mm it is a stop rather than a "
            "plan"),
       with(PADS_RU, "FL диск тонкий: 28.0 mm", "FL 28.0 mm — FL 28.0 mm",
            "та же цифра на FL через два круга: ниже 28 мм это уже пит-стоп, а не план"),
       Severity::Warning, 0.9f, {-1}, 1}}},
    {"no_pad_figures_no_brake_wear_advice",
     [](Scenario& s) { brakes(s, {0, 0, 0, 0}, {28, 28, 28, 28}); }, SECOND, {}},
};

}  // namespace

// Each table is one suite of RuleTest; case_name makes the case's name the test name.
INSTANTIATE_TEST_SUITE_P(Pressure, RuleTest, ::testing::ValuesIn(PRESSURE_CASES), case_name);
INSTANTIATE_TEST_SUITE_P(Temperature, RuleTest, ::testing::ValuesIn(TEMPERATURE_CASES),
                         case_name);
INSTANTIATE_TEST_SUITE_P(Camber, RuleTest, ::testing::ValuesIn(CAMBER_CASES), case_name);
INSTANTIATE_TEST_SUITE_P(TyreWear, RuleTest, ::testing::ValuesIn(WEAR_CASES), case_name);
INSTANTIATE_TEST_SUITE_P(BrakeWear, RuleTest, ::testing::ValuesIn(BRAKE_WEAR_CASES), case_name);

}  // namespace ac_core::engineer::testing
