// Brakes, chassis, driving, fuel and force feedback: the same table form as the tyre rules.
#include "tests/core/engineer/rule_case.hpp"

namespace ac_core::engineer::testing {
namespace {

// Shared brake overheating texts: the message and the last two reasons are filled per case by
// with(), and the non-empty why makes expect_advice demand reasons.
const Texts COOKING_EN{"Brakes", "Overheat", "", "Move bias / Cool down",
                       "more energy is going into the brakes than they can shed", "", ""};
const Texts COOKING_RU{"Тормоза", "Перегрев", "", "Сместите баланс / Остудите",
                       "в тормоза идёт больше энергии, чем они успевают отдать", "", ""};

// Clearing puts all four brakes back at 400°C, below every ceiling these cases use.
void cool_brakes(Scenario& s) { set_all(s.reading.car.brake_temp_c, 400); }

// The reason values carry each wheel's excess over the ceiling: 660 − 650 gives the 10 in the
// first case.
const std::vector<RuleCase> BRAKE_TEMPERATURE_CASES{
    {"brake_front_left_over_the_class_ceiling",
     [](Scenario& s) { s.reading.car.brake_temp_c[0] = 660; }, SECOND,
     {{with(COOKING_EN, "FL brakes cooking: 660°C", "FL 660°C (ceiling 650°C)",
            "the peak on FL through the next lap: 650°C is the ceiling"),
       with(COOKING_RU, "FL тормоза перегреты: 660°C", "FL 660°C (предел 650°C)",
            "пик на FL за следующий круг: предел 650°C"),
       Severity::Critical, 1.0f, {10}, 1}},
     cool_brakes},
    {"brakes_left_side_show_the_lowest_ceiling",
     [](Scenario& s) {
         // With the rear at 510 the side is reported against the 500°C ceiling, and the values 160
         // and 10 are each wheel's excess over it (660 − 500, 510 − 500).
         s.reading.car.brake_temp_c[0] = 660;
         s.reading.car.brake_temp_c[2] = 510;
     },
     SECOND,
     {{with(COOKING_EN, "Left side brakes cooking: 660°C", "Left side 660°C (ceiling 500°C)",
            "the peak on left side through the next lap: 500°C is the ceiling"),
       with(COOKING_RU, "Левая сторона тормоза перегреты: 660°C",
            "Левая сторона 660°C (предел 500°C)",
            "пик на левая сторона за следующий круг: предел 500°C"),
       Severity::Critical, 1.0f, {160, 10}, 1}},
     cool_brakes},
    {"brakes_own_ceiling_for_every_wheel",
     [](Scenario& s) {
         // The setting replaces the ceilings on all wheels: only FL at 720 trips, value 20, while
         // RL at 650, above the 500°C ceiling of the case before, stays quiet.
         s.engineer.settings.alerts.brake_temp_max = 700;
         s.reading.car.brake_temp_c = {720, 690, 650, 600};
     },
     SECOND,
     {{with(COOKING_EN, "FL brakes cooking: 720°C", "FL 720°C (ceiling 700°C)",
            "the peak on FL through the next lap: 700°C is the ceiling"),
       with(COOKING_RU, "FL тормоза перегреты: 720°C", "FL 720°C (предел 700°C)",
            "пик на FL за следующий круг: предел 700°C"),
       Severity::Critical, 1.0f, {20}, 1}},
     cool_brakes},
};

// Locks the fronts for the first `front` samples, then the rears for `rear` samples.
std::function<void(Scenario&)> locking(int front, int rear) {
    // The outer lambda is the setup and the inner one becomes the per-sample script; both capture
    // front and rear by value so the script outlives this call.
    return [=](Scenario& s) {
        s.script = [=](Reading& r, int i) {
            r.car.throttle = 0;
            r.car.brake = 0.5f;
            // Slip is zeroed on every sample so a lock from an earlier phase never carries into
            // the next.
            r.car.wheel_slip = {};
            // Front lock is positive slip on wheel 0, rear lock negative slip on wheel 3, both at
            // half brake and no throttle.
            if (i < front) r.car.wheel_slip[0] = 0.3f;
            else if (i < front + rear) r.car.wheel_slip[3] = -0.3f;
            else {
                // Past both phases the car runs on full throttle with no lock, which is what the
                // clearing samples feed.
                r.car.throttle = 1;
                r.car.brake = 0;
            }
        };
    };
}

// The lock counters live as long as the window of 600 frames.
void until_the_window_restarts(Scenario& s) {}
// Clearing feeds enough further samples to bring the total to 601, one past the window: 21 fed
// gives 580 more. The empty clear step leaves the script on its lock-free phase.
int after_window(int fed) { return 601 - fed; }

// 15 against 6 is a front case and 30 against 10 a rear one, but 14 against 7, with the same 21
// frames as the first, raises nothing, and 20 front frames alone are not enough.
const std::vector<RuleCase> LOCKUP_CASES{
    {"front_locking", locking(15, 6), 21,
     {{{"Brakes", "Bias", "FRONT Locking detected", "Move Bias REARWARDS",
        "too much of the braking is landing on the front axle",
        "15 frames of front lock against 6 at the rear",
        "front lockups next run out, after moving the bias back"},
       {"Тормоза", "Баланс", "Блокировка ПЕРЕДНИХ колёс", "Сместите баланс НАЗАД",
        "на переднюю ось приходится слишком большая доля торможения",
        "15 кадров блокировки спереди против 6 сзади",
        "блокировки спереди в следующем выезде, после смещения баланса назад"},
       Severity::Warning, 0.85f}},
     until_the_window_restarts, after_window(21)},
    {"rear_locking", locking(10, 30), 40,
     {{{"Brakes", "Bias", "REAR Locking (Danger!)", "Move Bias FORWARDS",
        "too much of the braking is landing on the rear axle",
        "30 frames of rear lock against 10 at the front",
        "rear lockups next run out, after moving the bias forward"},
       {"Тормоза", "Баланс", "Блокировка ЗАДНИХ колёс (Опасно!)", "Сместите баланс ВПЕРЁД",
        "на заднюю ось приходится слишком большая доля торможения",
        "30 кадров блокировки сзади против 10 спереди",
        "блокировки сзади в следующем выезде, после смещения баланса вперёд"},
       Severity::Critical, 0.95f}},
     until_the_window_restarts, after_window(40)},
    {"locking_on_both_axles_is_not_a_bias_fault", locking(14, 7), 21, {}},
    {"locking_needs_more_than_twenty_frames", locking(20, 0), 20, {}},
};

const Texts BOTTOMING_EN{"Suspension", "Bottoming", "Chassis bottoming out!",
                         "Increase ride height or stiffness",
                         "the suspension is running out of travel over kerbs and compressions", "",
                         ""};
const Texts BOTTOMING_RU{"Подвеска", "Пробой подвески", "Днище бьёт о трассу!",
                         "Поднимите клиренс или добавьте жёсткости",
                         "подвеске не хватает хода на поребриках и в компрессиях", "", ""};

// Wheel 0 sits at 1 mm of travel for the first `frames` samples and at 50 mm afterwards.
std::function<void(Scenario&)> bottoming(int frames) {
    return [=](Scenario& s) {
        s.script = [=](Reading& r, int i) {
            r.car.suspension_travel[0] = i < frames ? 0.001f : 0.05f;
        };
    };
}

// Like with(), but keeps the shared message and sets only the last two reasons.
Texts bottomed(Texts t, std::string what, std::string check) {
    t.what_it_did = std::move(what);
    t.check = std::move(check);
    return t;
}

// 31 bottomed frames of 400 is 7.75 %, shown as 8 %, and the value 1 is the count above the 30
// frames the next case shows to be fine.
const std::vector<RuleCase> BOTTOMING_CASES{
    {"bottoming_front_left", bottoming(31), 400,
     {{bottomed(BOTTOMING_EN, "FL: 31 frames of the lap (8 %)",
                "the bottoming count on FL over the same lap, once it is raised"),
       bottomed(BOTTOMING_RU, "FL: 31 кадров круга (8 %)",
                "число пробоев на FL за такой же круг, после подъёма"),
       Severity::Critical, 0.95f, {1}, 1}},
     until_the_window_restarts, after_window(400)},
    {"bottoming_thirty_frames_is_fine", bottoming(30), 400, {}},
};

// Rake is rear minus front height: 90 − 50 = 40 mm at 70 km/h, then 78 − 50 = 28 mm at 200 km/h,
// which gives the −12.0 mm loss.
void rake(Scenario& s) {
    s.reading.capabilities.ride_height = true;
    s.script = [](Reading& r, int i) {
        // 40 mm of rake at 70 km/h on the first sample, 28 mm at 200 km/h afterwards.
        r.car.speed_kmh = i == 0 ? 70.0f : 200.0f;
        r.car.ride_height_m = i == 0 ? std::array<float, 2>{0.05f, 0.09f}
                                     : std::array<float, 2>{0.05f, 0.078f};
    };
}

// The rake case runs one slow sample and a second of samples at speed; its clear holds 140 km/h
// for the single clear sample and the list empties.
const std::vector<RuleCase> CHASSIS_CASES{
    {"rake_lost_at_speed", rake, SECOND + 1,
     {{{"Aerodynamics", "Rake Loss", "Rear dropping too much at high speed (-12.0mm)",
        "Stiffen Rear Springs or add Packers",
        "downforce is squatting the rear, and the rake goes with it",
        "-12.0 mm between low and high speed",
        "the rake difference at the same speed next run out"},
       {"Аэродинамика", "Rake Loss", "Корма слишком проседает на высокой скорости (-12.0мм)",
        "Жёстче задние пружины или добавьте проставки",
        "прижимная сила садит корму, и наклон кузова уходит вместе с ней",
        "-12.0 мм между низкой и высокой скоростью",
        "разница наклона кузова на той же скорости в следующем выезде"},
       Severity::Warning, 0.85f}},
     [](Scenario& s) {
         s.script = [](Reading& r, int) { r.car.speed_kmh = 140; };
     }},
    {"rake_never_measured_at_speed",
     [](Scenario& s) {
         s.reading.capabilities.ride_height = true;
         // A steady 151 km/h with no slower sample gives nothing over three seconds.
         s.reading.car.speed_kmh = 151;
     },
     3 * SECOND, {}},
    {"coasting",
     [](Scenario& s) {
         // 61 samples off throttle out of 124 fed is 49.2 %, shown as 49 %; 60 in the next case
         // raises nothing. Clearing then feeds 601 − 124 = 477 samples on full throttle.
         s.script = [](Reading& r, int i) { r.car.throttle = i < 61 ? 0.0f : 1.0f; };
     },
     61 + 63,
     {{{"Driving", "Time Loss", "Excessive Coasting", "Keep throttle or brake",
        "the car is rolling unloaded where it should be braking or driving",
        "61 frames of the lap (49 %)", "the share of the next lap spent on neither pedal"},
       {"Пилотирование", "Потеря времени", "Слишком много наката", "Держите газ или тормоз",
        "машина катится без нагрузки там, где должна тормозить или ехать",
        "61 кадров круга (49 %)", "доля следующего круга без педалей"},
       Severity::Info, 0.7f}},
     until_the_window_restarts, after_window(124)},
    {"coasting_sixty_frames_is_fine",
     [](Scenario& s) {
         s.script = [](Reading& r, int i) { r.car.throttle = i < 60 ? 0.0f : 1.0f; };
     },
     3 * SECOND, {}},
};

// `over` samples with the rear sliding, then `under` with the front sliding on lock.
std::function<void(Scenario&)> sliding(int over, int under,
                                       std::function<void(Scenario&)> car = nullptr) {
    // The optional car hook runs first, so it can set the class or adjustables before the script
    // is installed.
    return [=](Scenario& s) {
        if (car) car(s);
        s.script = [=](Reading& r, int i) {
            r.car.wheel_slip = {};
            r.car.steer_angle = 0;
            // The first phase slips wheel 2 with the wheel straight, the second slips wheel 0 with
            // 0.3 of steering; samples after both carry no slip.
            if (i < over) {
                r.car.wheel_slip[2] = 0.3f;
            } else if (i < over + under) {
                r.car.wheel_slip[0] = 0.3f;
                r.car.steer_angle = 0.3f;
            }
        };
    };
}

// Both builders fix the wording and the Warning severity; only the action, frame counts and
// confidence vary per case.
Expected oversteer(const char* action_en, const char* action_ru, const char* frames_en,
                   const char* frames_ru, float confidence) {
    return {{"Balance", "Oversteer", "High Speed Oversteer", action_en,
             "the rear axle runs out of grip before the front at speed", frames_en,
             "the oversteer count next run out, after the change"},
            {"Баланс", "Oversteer", "Избыточная поворачиваемость на скорости", action_ru,
             "на скорости задняя ось теряет сцепление раньше передней", frames_ru,
             "число заносов в следующем выезде, после изменения"},
            Severity::Warning, confidence};
}

Expected understeer(const char* action_en, const char* action_ru, const char* frames_en,
                    const char* frames_ru, float confidence) {
    return {{"Balance", "Understeer", "High Speed Understeer", action_en,
             "the front axle runs out of grip before the rear at speed", frames_en,
             "the understeer count next run out, after the change"},
            {"Баланс", "Understeer", "Недостаточная поворачиваемость на скорости", action_ru,
             "на скорости передняя ось теряет сцепление раньше задней", frames_ru,
             "число сносов в следующем выезде, после изменения"},
            Severity::Warning, confidence};
}

// Starts from a{} so any flag not set here keeps its default, then sets the three flags and
// replaces the engineer's adjustables.
void adjust(Scenario& s, bool wing, bool arb, bool springs) {
    games::assetto_corsa::Adjustables a{};
    a.wing = wing;
    a.anti_roll_bars = arb;
    a.springs = springs;
    s.engineer.adjustables = a;
}

// The action follows what the car lets you adjust: no catalogue entry gives wing, springs without
// wing gives springs or ARB, nothing adjustable falls back to pressures and camber, a road car
// gets springs. 31 each way counts as understeer at 0.5 confidence.
const std::vector<RuleCase> BALANCE_CASES{
    {"oversteer_on_a_car_without_catalogue_entry", sliding(50, 10), 60,
     {oversteer("More Rear Wing", "Больше заднего антикрыла", "50 frames of the lap (83 %)",
                "50 кадров круга (83 %)", 0.78f)},
     until_the_window_restarts, after_window(60)},
    {"oversteer_with_springs_but_no_wing",
     sliding(50, 10, [](Scenario& s) { adjust(s, false, false, true); }), 60,
     {oversteer("Softer Rear Springs or ARB", "Мягче задние пружины или стабилизатор",
                "50 frames of the lap (83 %)", "50 кадров круга (83 %)", 0.78f)}},
    {"even_counts_are_understeer", sliding(31, 31), 62,
     {understeer("More Front Wing / Softer Front", "Больше переднего антикрыла / Мягче перед",
                 "31 frames of the lap (50 %)", "31 кадров круга (50 %)", 0.5f)}},
    {"understeer_on_a_car_with_nothing_to_adjust",
     sliding(0, 40, [](Scenario& s) { adjust(s, false, false, false); }), 40,
     {understeer("Lower Front Pressures or More Front Camber",
                 "Ниже давление спереди или больше развала спереди",
                 "40 frames of the lap (100 %)", "40 кадров круга (100 %)", 0.85f)}},
    {"understeer_on_a_road_car_without_catalogue_entry",
     sliding(0, 40, [](Scenario& s) { s.engineer.car_class = CarClass::Road; }), 40,
     {understeer("Softer Front Springs or ARB", "Мягче передние пружины или стабилизатор",
                 "40 frames of the lap (100 %)", "40 кадров круга (100 %)", 0.85f)}},
};

const std::vector<RuleCase> FUEL_CASES{
    {"fuel_low",
     [](Scenario& s) {
         // 6 L at 2.5 L a lap is 2.4 laps, shown in the message; 60 L in the clear step raises
         // nothing.
         s.reading.session.fuel_per_lap = 2.5f;
         s.reading.car.fuel_litres = 6.0f;
     },
     1,
     {{{"Strategy", "Fuel", "FUEL LOW: 2.4 laps", "BOX BOX BOX"},
       {"Стратегия", "Топливо", "МАЛО ТОПЛИВА: 2.4 кругов", "BOX BOX BOX"},
       Severity::Critical, 1.0f}},
     [](Scenario& s) { s.reading.car.fuel_litres = 60.0f; }},
    {"fuel_short_of_the_finish_by_laps",
     [](Scenario& s) {
         // Twelve laps done and 0.4 into the thirteenth of 20 leaves 7.6 laps; with 18 L on board
         // the Need parameter pairs 18 with 21 L, and the message is the 3.0 L between them.
         auto& x = s.reading.session;
         x.kind = games::reading::SessionKind::Race;
         x.total_laps = 20;
         x.completed_laps = 12;
         x.track_position = 0.4f;
         x.fuel_per_lap = 2.5f;
         s.reading.car.fuel_litres = 18.0f;
     },
     1,
     {{{"Strategy", "Race Finish", "Short 3.0 L", "Save Fuel / Box"},
       {"Стратегия", "Финиш гонки", "Не хватает 3.0 л", "Экономьте топливо / В боксы"},
       Severity::Warning, 0.8f, {}, 0, {{"Need", 18.0f, 21.0f, "L"}}}},
     [](Scenario& s) { s.reading.car.fuel_litres = 20.5f; }},
    {"fuel_short_of_the_finish_by_time",
     [](Scenario& s) {
         // 1 500 000 ms is 25 minutes of race left with 30 L on board; the need is 33.5 L, 3.5
         // short. The clear switches to qualifying, which empties the list.
         auto& x = s.reading.session;
         x.kind = games::reading::SessionKind::Race;
         x.session_time_left_ms = 1500000.0f;
         x.fuel_per_lap = 2.5f;
         s.reading.car.fuel_litres = 30.0f;
     },
     1,
     {{{"Strategy", "Race Finish", "Short 3.5 L", "Save Fuel / Box"},
       {"Стратегия", "Финиш гонки", "Не хватает 3.5 л", "Экономьте топливо / В боксы"},
       Severity::Warning, 0.8f, {}, 0, {{"Need", 30.0f, 33.5f, "L"}}}},
     [](Scenario& s) { s.reading.session.kind = games::reading::SessionKind::Qualifying; }},
    {"fuel_on_the_last_lap_is_not_judged",
     [](Scenario& s) {
         // With all 20 laps completed the race-finish rule stays quiet, and 10 L at 2.5 a lap,
         // four laps, keeps the low-fuel rule quiet too.
         auto& x = s.reading.session;
         x.kind = games::reading::SessionKind::Race;
         x.total_laps = 20;
         x.completed_laps = 20;
         x.fuel_per_lap = 2.5f;
         s.reading.car.fuel_litres = 10.0f;
     },
     1, {}},
};

// 40 clipped samples of 600 is 6.67 %: the message shows 6.7 %, the reasons 7 %.
const Texts CLIPPING_EN{"Force Feedback", "Clipping", "FFB Clipping: 6.7% of time",
                        "Lower FFB Gain",
                        "the signal is hitting its ceiling, and everything above it never "
                        "reaches the wheel",
                        "40 frames of the lap (7 %)",
                        "the clipping share after lowering the gain — near zero through corners"};
const Texts CLIPPING_RU{"Отдача руля", "Clipping", "Отдача упирается в предел: 6.7% времени",
                        "Уменьшите силу отдачи",
                        "сигнал упирается в потолок, и всё, что выше, до руля не доходит",
                        "40 кадров круга (7 %)",
                        "доля упора после уменьшения силы — около нуля в поворотах"};

// Force feedback sits at −1.0 for 40 samples, then 0.5; speed holds for the whole run, and
// advice_on sets the user switch.
std::function<void(Scenario&)> clipping(float speed, bool advice_on = true) {
    return [=](Scenario& s) {
        s.engineer.settings.alerts.ffb_advice = advice_on;
        s.reading.car.speed_kmh = speed;
        s.script = [](Reading& r, int i) { r.car.force_feedback = i < 40 ? -1.0f : 0.5f; };
    };
}

// After the 600 samples, the one clearing sample starts a new window and the advice goes.
const std::vector<RuleCase> FFB_CASES{
    {"ffb_clipping", clipping(150), 600, {{CLIPPING_EN, CLIPPING_RU, Severity::Warning, 1.0f}},
     until_the_window_restarts, 1},
    {"ffb_clipping_not_judged_when_slow", clipping(5), 600, {}},
    {"ffb_advice_switched_off", clipping(150, false), 600, {}},
};

// Over-rotation counts only build up with understeer, so the counters are set by hand here.
TEST(OverRotation, advised_once_per_build_up) {
    // The counters are written again before every call so each call sees the same build-up; the
    // loop stops at the first advice or after a second of samples, 16 ms apart.
    for (Language lang : {Language::English, Language::Russian}) {
        Scenario s;
        s.engineer.settings.language = lang;
        EngineerStats& st = s.engineer.stats;
        std::vector<Recommendation> out;
        for (int i = 0; i < SECOND && out.empty(); ++i) {
            // 46 of 400 frames is 11.5 %, shown as 12 %, and the 12.4° worst excess prints as 12°.
            st.total_frames = 400;
            st.understeer_frames = 30;
            st.overdrive_frames = 46;
            st.max_excess_deg = 12.4f;
            out = s.engineer.analyze_live(s.reading.car, s.reading.session);
            s.now += 16ms;
        }
        const std::vector<Expected> want{
            {{"Driving", "Overdriving", "Steering over-rotated by 12°! Tyres sliding.",
              "Reduce steering angle by 12°",
              "more steering angle than the corner will take, so the tyres scrub",
              "46 frames of the lap (12 %), worst excess 12°",
              "the over-rotation count through the same corners next lap"},
             {"Пилотирование", "Перекрут руля", "Руль перекручен на 12°! Шины скользят.",
              "Уменьшите угол руля на 12°",
              "угол руля больше, чем принимает поворот, и шины трутся",
              "46 кадров круга (12 %), наибольший перекрут 12°",
              "число перекрутов в тех же поворотах на следующем круге"},
             Severity::Warning, 0.95f}};
        expect_advice(out, want, lang);
        // Advising resets the over-rotation counters, so the next call, with nothing rebuilt,
        // returns an empty list.
        EXPECT_EQ(st.overdrive_frames, 0u);
        EXPECT_EQ(st.max_excess_deg, 0.0f);
        EXPECT_TRUE(s.engineer.analyze_live(s.reading.car, s.reading.session).empty());
    }
}

// With understeer at 50 of 400 frames the single advice is balance, not over-rotation, and the
// hysteresis map stays empty.
TEST(OverRotation, balance_advice_takes_its_place_and_leaves_its_gate_alone) {
    Scenario s;
    EngineerStats& st = s.engineer.stats;
    st.total_frames = 400;
    st.understeer_frames = 50;
    st.overdrive_frames = 50;
    const auto out = s.engineer.analyze_live(s.reading.car, s.reading.session);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].category, "Understeer");
    EXPECT_EQ(s.engineer.hysteresis.size(), 0u);  // no gate consulted with a true condition
}

}  // namespace

// Each table becomes one suite of the shared RuleTest, each test named by case_name after the
// case's name field.
INSTANTIATE_TEST_SUITE_P(BrakeTemperature, RuleTest, ::testing::ValuesIn(BRAKE_TEMPERATURE_CASES),
                         case_name);
INSTANTIATE_TEST_SUITE_P(Lockups, RuleTest, ::testing::ValuesIn(LOCKUP_CASES), case_name);
INSTANTIATE_TEST_SUITE_P(Bottoming, RuleTest, ::testing::ValuesIn(BOTTOMING_CASES), case_name);
INSTANTIATE_TEST_SUITE_P(Chassis, RuleTest, ::testing::ValuesIn(CHASSIS_CASES), case_name);
INSTANTIATE_TEST_SUITE_P(Balance, RuleTest, ::testing::ValuesIn(BALANCE_CASES), case_name);
INSTANTIATE_TEST_SUITE_P(Fuel, RuleTest, ::testing::ValuesIn(FUEL_CASES), case_name);
INSTANTIATE_TEST_SUITE_P(ForceFeedback, RuleTest, ::testing::ValuesIn(FFB_CASES), case_name);

}  // namespace ac_core::engineer::testing
