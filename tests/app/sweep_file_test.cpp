// The sweep file: a sound file resolved against its base deck, and every fault reported
// with the file, the line and the key.
#include "sweep/sweep_file.h"

#include <gtest/gtest.h>

#include <string>

#include "cli/tool_error.h"
#include "support/test_support.h"
#include "sweep/sweep_plan.h"

namespace kem::sweep {
namespace {

namespace fs = std::filesystem;

// A directory with the small site's deck (CO-60, SR-90, TC-99) as KEM.INP.
fs::path deck_directory() {
  // The static is filled once, on the first call, so the tests that go through parse share one
  // directory and one copy of the deck. A test that needs another deck has to make its own
  // directory, since changing this copy would change what later tests read.
  static const fs::path dir = [] {
    const fs::path d = test::make_run_directory("sweep-file");
    fs::copy_file(test::reference_case("small_site") / "KEM.INP", d / "KEM.INP");
    return d;
  }();
  return dir;
}

constexpr std::string_view kHeader = "deck = \"KEM.INP\"\nsamples = 10\nseed = 1\n\n";

// The text is passed in directly and no sweep.toml is written; that name only labels the messages.
// The directory is what a relative deck name is resolved against.
SweepFile parse(std::string_view text) {
  return parse_sweep_file(text, "sweep.toml", deck_directory());
}

// The message of the ToolError the text raises, or "" when it parses.
std::string fault(std::string_view text) {
  try {
    // Planning runs after parsing so that a fault raised by either step reaches the catch. Some
    // rows need it: a message that names a sample concerns a drawn value, not just a key of the
    // file.
    plan_sweep(parse(text));
  } catch (const app::ToolError& e) {
    // A non-fatal check, so a wrong exit status is recorded and the message is still returned for
    // the caller to compare. Exceptions of other types are not caught here and fail the test.
    EXPECT_EQ(e.status(), 2);
    return e.what();
  }
  // No row expects an empty message, so a faulty text that is accepted fails its comparison
  // instead of passing unnoticed.
  return "";
}

TEST(SweepFile, InputsAreResolvedAgainstTheBaseDeck) {
  const SweepFile f = parse(std::string(kHeader) +
                            "[[input]]\n"
                            "name = \"hydraulic_conductivity\"\n"
                            "distribution = \"log-uniform\"\n"
                            "min = 1\n"
                            "max = 20.0\n"
                            "\n"
                            "[[input]]\n"
                            "name = \"kd_aquifer\"\n"
                            "nuclide = \"TC-99\"\n"
                            "distribution = \"normal\"\n"
                            "mean = 0.05\n"
                            "sd = 0.01\n"
                            "lower = 0.0\n");
  EXPECT_EQ(f.samples, 10);
  EXPECT_EQ(f.seed, 1u);
  EXPECT_EQ(f.base.nuclides, (std::vector<std::string>{"CO-60", "SR-90", "TC-99"}));
  // Fatal on a mismatch, because the elements are indexed below and a shorter vector would be read
  // past its end.
  ASSERT_EQ(f.inputs.size(), 2u);
  const SweepInput& k = f.inputs[0];
  EXPECT_EQ(k.label(), "hydraulic_conductivity");
  EXPECT_EQ(k.line, 5);
  EXPECT_EQ(k.deck_line(f.base), 13);
  EXPECT_EQ(k.distribution.kind, DistributionKind::log_uniform);
  // The parameters are kept as written, not as logarithms: a is 1.0 here, where log(1) would be 0.
  // The file gives min as the integer 1, which shows that integers are accepted for real
  // parameters.
  EXPECT_EQ(k.distribution.a, 1.0);
  EXPECT_EQ(k.distribution.b, 20.0);
  const SweepInput& kd = f.inputs[1];
  EXPECT_EQ(kd.label(), "kd_aquifer(TC-99)");
  EXPECT_EQ(kd.line, 11);
  // Nuclide indices count from 1 in the order of base.nuclides, so TC-99, at position 2 of the
  // vector, has index 3. Using the index directly as a vector subscript would be off by one.
  EXPECT_EQ(kd.nuclide_index, 3);
  // Card B2 of the third of three nuclides: 28 run-wide cards, 3 of block A, 2 x 3 of B.
  EXPECT_EQ(kd.deck_line(f.base), 28 + 3 + 6 + 2);
  // A bound of zero is a real bound and must stay distinct from a bound left out, which holds no
  // value, as upper does here.
  EXPECT_EQ(kd.distribution.lower, 0.0);
  EXPECT_FALSE(kd.distribution.upper.has_value());
}

TEST(SweepFile, FaultsNameTheFileTheLineAndTheKey) {
  const std::string h(kHeader);
  const std::string in = h + "[[input]]\n";  // the input table opens on line 5
  struct Row {
    int line;
    std::string text;
    std::string message;
  };
  const Row rows[] = {
      {__LINE__,
       in + "name = \"hydraulic_conductivty\"\ndistribution = \"uniform\"\nmin = 1\nmax = 2\n",
       "sweep.toml: line 6, key \"name\": the deck has no field named \"hydraulic_conductivty\""},
      {__LINE__, in + "name = \"wind_speed\"\ndistribution = \"normal\"\nmean = 3\nsd = -1\n",
       "sweep.toml: line 9, key \"sd\": sd must be positive"},
      {__LINE__,
       in + "name = \"wind_speed\"\ndistribution = \"normal\"\nmean = 3\nsd = 1\n"
            "lower = 5\nupper = 1\n",
       "sweep.toml: line 10, key \"lower\": lower must be below upper"},
      {__LINE__,
       in + "name = \"wind_speed\"\ndistribution = \"normal\"\nmean = 0\nsd = 1\n"
            "lower = 50\n",
       "sweep.toml: line 10, key \"lower\": the bounds keep no probability of the distribution"},
      {__LINE__, in + "name = \"wind_speed\"\ndistribution = \"normal\"\nmean = nan\nsd = 1\n",
       "sweep.toml: line 8, key \"mean\": must be a finite number"},
      {__LINE__,
       in + "name = \"wind_speed\"\ndistribution = \"uniform\"\nmin = 1\nmax = 2\n"
            "upper = inf\n",
       "sweep.toml: line 10, key \"upper\": must be a finite number"},
      {__LINE__, in + "name = \"wind_speed\"\ndistribution = \"log-uniform\"\nmin = 0\nmax = 1\n",
       "sweep.toml: line 8, key \"min\": min must be positive"},
      {__LINE__, in + "name = \"wind_speed\"\ndistribution = \"uniform\"\nmin = 4\nmax = 1\n",
       "sweep.toml: line 8, key \"min\": min must be below max"},
      {__LINE__,
       in + "name = \"wind_speed\"\ndistribution = \"triangular\"\nmin = 1\nmax = 4\n"
            "mode = 7\n",
       "sweep.toml: line 10, key \"mode\": mode must lie between min and max"},
      {__LINE__, in + "name = \"wind_speed\"\ndistribution = \"normal\"\nmean = 3\n",
       "sweep.toml: line 5, key \"sd\": is missing"},
      {__LINE__, in + "name = \"wind_speed\"\ndistribution = \"normal\"\nmean = 3\nsd = \"one\"\n",
       "sweep.toml: line 9, key \"sd\": must be a number"},
      {__LINE__,
       in + "name = \"wind_speed\"\ndistribution = \"normal\"\nmean = 3\nsd = 1\nsdev = 2\n",
       "sweep.toml: line 10, key \"sdev\": is not a key of a normal input"},
      // A misspelt parameter is named, not reported as the one it stands for.
      {__LINE__, in + "name = \"wind_speed\"\ndistribution = \"normal\"\nmean = 3\nsdev = 1\n",
       "sweep.toml: line 9, key \"sdev\": is not a key of a normal input"},
      {__LINE__, in + "name = \"wind_speed\"\ndistribution = \"gaussian\"\nmean = 3\nsd = 1\n",
       "sweep.toml: line 7, key \"distribution\": unknown distribution \"gaussian\" (one of "
       "uniform, log-uniform, normal, log-normal, triangular)"},
      {__LINE__, in + "distribution = \"uniform\"\nmin = 1\nmax = 2\n",
       "sweep.toml: line 5, key \"name\": is missing"},
      {__LINE__, in + "name = \"simulation_years\"\ndistribution = \"uniform\"\nmin = 1\nmax = 2\n",
       "sweep.toml: line 6, key \"name\": \"simulation_years\" is an integer field; only real "
       "fields are sampled"},
      {__LINE__, in + "name = \"run_title\"\ndistribution = \"uniform\"\nmin = 1\nmax = 2\n",
       "sweep.toml: line 6, key \"name\": \"run_title\" is a text field; only real fields are "
       "sampled"},
      {__LINE__, in + "name = \"card16_item2\"\ndistribution = \"uniform\"\nmin = 1\nmax = 2\n",
       "sweep.toml: line 6, key \"name\": \"card16_item2\" is read and not used by the model"},
      {__LINE__,
       in + "name = \"application_rate\"\nnuclide = \"SR-90\"\n"
            "distribution = \"uniform\"\nmin = 1\nmax = 2\n",
       "sweep.toml: line 6, key \"name\": \"application_rate\" is on the application card, but "
       "the base deck is in inventory mode"},
      {__LINE__, in + "name = \"kd_aquifer\"\ndistribution = \"uniform\"\nmin = 1\nmax = 2\n",
       "sweep.toml: line 5, key \"nuclide\": is missing: \"kd_aquifer\" is a field of nuclide "
       "card B2"},
      {__LINE__,
       in + "name = \"kd_aquifer\"\nnuclide = \"U-238\"\ndistribution = \"uniform\"\n"
            "min = 1\nmax = 2\n",
       "sweep.toml: line 7, key \"nuclide\": \"U-238\" is not a nuclide of " +
           (deck_directory() / "KEM.INP").lexically_normal().string()},
      {__LINE__,
       in + "name = \"wind_speed\"\nnuclide = \"SR-90\"\ndistribution = \"uniform\"\n"
            "min = 1\nmax = 2\n",
       "sweep.toml: line 7, key \"nuclide\": \"wind_speed\" is a run-wide field of card 17 and "
       "takes no nuclide"},
      {__LINE__, in + "name = \"wind_speed\"\ndistribution = \"uniform\"\nmin = 1e39\nmax = 2e39\n",
       "sweep.toml: line 8, key \"min\": the value lies outside the range of single precision"},
      {__LINE__, in + "name = \"wind_speed\"\ndistribution = \"normal\"\nmean = 3e38\nsd = 1e38\n",
       "sweep.toml: line 5, key \"distribution\": sample 2 of wind_speed: the value lies "
       "outside the range of single precision"},
      {__LINE__,
       in + "name = \"wind_speed\"\ndistribution = \"uniform\"\nmin = 1\nmax = 2\n" +
           in.substr(h.size()) +
           "name = \"wind_speed\"\ndistribution = \"uniform\"\nmin = 1\nmax = 2\n",
       "sweep.toml: line 10, key \"name\": wind_speed is sampled already by the input at line 5"},
      {__LINE__, "deck = \"KEM.INP\"\nsamples = 0\nseed = 1\n",
       "sweep.toml: line 2, key \"samples\": must lie between 1 and 100000"},
      {__LINE__, "deck = \"KEM.INP\"\nsamples = 2.5\nseed = 1\n",
       "sweep.toml: line 2, key \"samples\": must be an integer"},
      {__LINE__, "deck = \"KEM.INP\"\nsamples = 4\nseed = -3\n",
       "sweep.toml: line 3, key \"seed\": must not be negative"},
      {__LINE__, "deck = \"KEM.INP\"\nsamples = 4\n",
       "sweep.toml: line 1, key \"seed\": is missing"},
      {__LINE__, h, "sweep.toml: line 1, key \"input\": is missing"},
      {__LINE__, h + "input = 3\n",
       "sweep.toml: line 5, key \"input\": must be one or more [[input]] tables"},
      {__LINE__, h + "sample = 3\n",
       "sweep.toml: line 5, key \"sample\": is not a key of a sweep file"},
      {__LINE__, "deck = \"NONE.INP\"\nsamples = 4\nseed = 1\n",
       "sweep.toml: line 1, key \"deck\": " +
           (deck_directory() / "NONE.INP").lexically_normal().string() + ": cannot open the deck"},
      {__LINE__, "deck = \"KEM.INP\"\nsamples = = 4\n", "sweep.toml: line 2, column "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const std::string message = fault(r.text);
    // An expected message ending in "column " is matched as a prefix, which leaves the column
    // number and the wording of the syntax error unpinned. The other rows must match in full, so a
    // new message that happens to end this way would be checked less strictly.
    if (r.message.ends_with("column "))
      EXPECT_TRUE(message.starts_with(r.message)) << message;
    else
      EXPECT_EQ(message, r.message);
  }
}

// Two inputs of the small site, on lines 5-9 and 10-15.
constexpr std::string_view kTwoInputs =
    "[[input]]\nname = \"wind_speed\"\ndistribution = \"uniform\"\nmin = 1\nmax = 2\n"
    "[[input]]\nname = \"kd_aquifer\"\nnuclide = \"SR-90\"\ndistribution = \"uniform\"\n"
    "min = 1\nmax = 2\n";

// The third input takes part in no correlation; it is there so that the target matrix has a pair
// with no stated rank.
TEST(SweepFile, CorrelationsAndTheAnalysisAreRead) {
  const SweepFile f = parse(std::string(kHeader) + std::string(kTwoInputs) +
                            "[[input]]\nname = \"hydraulic_conductivity\"\n"
                            "distribution = \"uniform\"\nmin = 1\nmax = 2\n"
                            "[[correlation]]\ninputs = [\"kd_aquifer(SR-90)\", \"wind_speed\"]\n"
                            "rank = -0.6\n");
  ASSERT_EQ(f.correlations.size(), 1u);
  // The file names kd_aquifer(SR-90) first, yet first is 0, the index of wind_speed: the pair is
  // stored with the lower input index first, whatever order it was written in. These indices count
  // from 0, unlike the nuclide index.
  EXPECT_EQ(f.correlations[0].first, 0);
  EXPECT_EQ(f.correlations[0].second, 1);
  EXPECT_EQ(f.correlations[0].rank, -0.6);
  // The text has no [analysis] table, so this is the default method, under which the number of
  // runs equals samples.
  EXPECT_EQ(f.analysis.method, AnalysisMethod::lhs);
  EXPECT_EQ(f.runs(), 10);
  // A square matrix over the three inputs in file order. The stated rank appears at row 1, column
  // 0, the pair without a correlation gets 0, and the diagonal is 1.
  const Matrix target = target_rank_correlation(f);
  EXPECT_EQ(target(1, 0), -0.6);
  EXPECT_EQ(target(2, 0), 0.0);
  EXPECT_EQ(target(2, 2), 1.0);

  struct Row {
    int line;
    std::string analysis;
    AnalysisMethod method;
    int runs;
  };
  // With 10 base samples and 2 inputs, sobol makes 10 x (2 + 2) = 40 runs, morris 10 x (2 + 1) =
  // 30, and lhs one run per sample, 10.
  const Row rows[] = {
      {__LINE__, "[analysis]\nmethod = \"sobol\"\nbootstrap = 50\n", AnalysisMethod::sobol, 40},
      {__LINE__, "[analysis]\nmethod = \"morris\"\nlevels = 6\n", AnalysisMethod::morris, 30},
      {__LINE__, "[analysis]\nmethod = \"lhs\"\n", AnalysisMethod::lhs, 10},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const SweepFile a = parse(std::string(kHeader) + std::string(kTwoInputs) + r.analysis);
    EXPECT_EQ(a.analysis.method, r.method);
    EXPECT_EQ(a.runs(), r.runs);
    // The plan's sample count is the number of model runs, not the samples key: for the sobol row
    // it is 40 where the file says 10.
    EXPECT_EQ(plan_sweep(a).samples(), r.runs);
  }
}

TEST(SweepFile, CorrelationAndAnalysisFaultsNameTheLineAndTheKey) {
  const std::string h = std::string(kHeader) + std::string(kTwoInputs);
  const std::string c = h + "[[correlation]]\n";  // on line 16
  const std::string third =
      "[[input]]\nname = \"hydraulic_conductivity\"\ndistribution = \"uniform\"\n"
      "min = 1\nmax = 2\n";  // lines 16-20
  struct Row {
    int line;
    std::string text;
    std::string message;
  };
  // The limit on runs applies to the product and not to samples alone: 30000 lies within the range
  // allowed for samples, but sobol with 2 inputs makes 30000 x 4 = 120000 runs. A levels key is
  // refused even where no method is given, since the default is not morris.
  const Row rows[] = {
      {__LINE__, c + "inputs = [\"wind_speed\", \"kd_aquifer(SR-90)\"]\nrank = 1.0\n",
       "sweep.toml: line 18, key \"rank\": must lie strictly between -1 and 1"},
      {__LINE__, c + "inputs = [\"wind_speed\", \"kd_aquifer(SR-91)\"]\nrank = 0.5\n",
       "sweep.toml: line 17, key \"inputs\": \"kd_aquifer(SR-91)\" is not an input of the sweep "
       "file (inputs are named as \"kd_aquifer(SR-90)\")"},
      {__LINE__, c + "inputs = [\"wind_speed\", \"wind_speed\"]\nrank = 0.5\n",
       "sweep.toml: line 17, key \"inputs\": names the same input twice"},
      {__LINE__, c + "inputs = [\"wind_speed\"]\nrank = 0.5\n",
       "sweep.toml: line 17, key \"inputs\": must be a list of two inputs"},
      {__LINE__, c + "inputs = [\"wind_speed\", \"kd_aquifer(SR-90)\"]\n",
       "sweep.toml: line 16, key \"rank\": is missing"},
      {__LINE__, c + "inputs = [\"wind_speed\", \"kd_aquifer(SR-90)\"]\nrank = 0.5\nrnak = 1\n",
       "sweep.toml: line 19, key \"rnak\": is not a key of a correlation"},
      {__LINE__,
       c + "inputs = [\"wind_speed\", \"kd_aquifer(SR-90)\"]\nrank = 0.5\n" +
           "[[correlation]]\ninputs = [\"kd_aquifer(SR-90)\", \"wind_speed\"]\nrank = 0.2\n",
       "sweep.toml: line 19, key \"inputs\": the correlation of these inputs is given already at "
       "line 16"},
      // Strong correlations of a with b and of a with c cannot go with a strong negative
      // one of b with c.
      {__LINE__,
       h + third + "[[correlation]]\ninputs = [\"wind_speed\", \"kd_aquifer(SR-90)\"]\n" +
           "rank = 0.9\n[[correlation]]\ninputs = [\"wind_speed\", \"hydraulic_conductivity\"]\n" +
           "rank = 0.9\n[[correlation]]\n" +
           "inputs = [\"kd_aquifer(SR-90)\", \"hydraulic_conductivity\"]\nrank = -0.9\n",
       "sweep.toml: line 21, key \"rank\": the rank correlations cannot hold together (their "
       "matrix is not positive definite): wind_speed and kd_aquifer(SR-90) (0.9, line 21), "
       "wind_speed and hydraulic_conductivity (0.9, line 24), kd_aquifer(SR-90) and "
       "hydraulic_conductivity (-0.9, line 27)"},
      {__LINE__,
       h + "[analysis]\nmethod = \"sobol\"\n" +
           "[[correlation]]\ninputs = [\"wind_speed\", \"kd_aquifer(SR-90)\"]\nrank = 0.5\n",
       "sweep.toml: line 18, key \"correlation\": correlated inputs need the lhs method; the sobol "
       "method takes independent inputs"},
      {__LINE__, h + "[analysis]\nmethod = \"fast\"\n",
       "sweep.toml: line 17, key \"method\": unknown method \"fast\" (one of lhs, sobol, morris)"},
      {__LINE__, h + "[analysis]\nmethod = \"morris\"\nlevels = 5\n",
       "sweep.toml: line 18, key \"levels\": must be an even number from 2 to 100"},
      {__LINE__, h + "[analysis]\nlevels = 4\n",
       "sweep.toml: line 17, key \"levels\": is a key of the morris method only"},
      {__LINE__, h + "[analysis]\nmethod = \"lhs\"\nbootstrp = 4\n",
       "sweep.toml: line 18, key \"bootstrp\": is not a key of [analysis]"},
      {__LINE__,
       "deck = \"KEM.INP\"\nsamples = 30000\nseed = 1\n\n" + std::string(kTwoInputs) +
           "[analysis]\nmethod = \"sobol\"\n",
       "sweep.toml: line 2, key \"samples\": 30000 base samples of 2 inputs make more than 100000 "
       "runs"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(fault(r.text), r.message);
  }
}

TEST(SweepFile, DistributionsReachingOutsideTheFieldsDomainAreWarnedOf) {
  struct Row {
    int line;
    std::string input;
    std::string warning;  // "" for none
  };
  // A warning carries the line of the input's header but no key, since it concerns the
  // distribution as a whole rather than one value.
  const std::string w = "sweep.toml: line 5: ";
  // Each field's domain includes its ends, so lower = 0 is enough to silence the warning for a
  // field of 0 or more. A log-normal needs no bound there because its values are positive. The
  // rows cover both sides: values below 0, and a fraction that can reach 1.5.
  const Row rows[] = {
      // A normal Kd truncated only above still reaches below zero.
      {__LINE__,
       "name = \"kd_aquifer\"\nnuclide = \"SR-90\"\ndistribution = \"normal\"\nmean = 2\n"
       "sd = 1\nupper = 5\n",
       w + "kd_aquifer(SR-90): the distribution admits values below 0, outside the field's "
           "domain (0 or more); samples there stop the model (bound it with lower or upper)"},
      {__LINE__,
       "name = \"kd_aquifer\"\nnuclide = \"SR-90\"\ndistribution = \"normal\"\nmean = 2\n"
       "sd = 1\nlower = 0\n",
       ""},
      {__LINE__, "name = \"wind_speed\"\ndistribution = \"log-normal\"\nlog_mean = 1\nlog_sd = 1\n",
       ""},
      {__LINE__,
       "name = \"wind_toward_population_fraction\"\ndistribution = \"uniform\"\nmin = 0.5\n"
       "max = 1.5\n",
       w + "wind_toward_population_fraction: the distribution admits values above 1, outside "
           "the field's domain (0 to 1); samples there stop the model (bound it with lower or "
           "upper)"},
      {__LINE__, "name = \"wind_speed\"\ndistribution = \"uniform\"\nmin = -1\nmax = 1\n",
       w + "wind_speed: the distribution admits values below 0, outside the field's domain (0 or "
           "more); samples there stop the model (bound it with lower or upper)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    // Parsing alone yields the warnings, and they do not stop it: the file is returned with the
    // input accepted.
    const SweepFile f = parse(std::string(kHeader) + "[[input]]\n" + r.input);
    if (r.warning.empty()) {
      EXPECT_TRUE(f.warnings.empty());
    } else {
      // Exactly one warning is expected, and the check is fatal because the next line reads the
      // first element.
      ASSERT_EQ(f.warnings.size(), 1u);
      EXPECT_EQ(f.warnings[0], r.warning);
    }
  }
}

TEST(SweepFile, BaseDeckFaultsNameTheDeck) {
  // A separate directory, because the deck must be called KEM.INP to suit the shared header and
  // the shared directory already holds a complete deck of that name.
  const fs::path dir = test::make_run_directory("sweep-file-short-deck");
  // The 3 on the second line is the nuclide count, which sets the length the deck must have: 28
  // run-wide cards and 8 for each nuclide give 28 + 24 = 52 lines, and this deck stops after two.
  test::write_file(dir / "KEM.INP", "TITLE\n   20    3\n");
  try {
    // The header alone has no [[input]] table, which is a fault too, but the short deck is the one
    // reported: the base deck is checked before the lack of inputs.
    parse_sweep_file(std::string(kHeader), "sweep.toml", dir);
    // Without this, a parse that raised nothing would skip the catch and the test would pass.
    FAIL() << "a deck without its cards was accepted";
  } catch (const app::ToolError& e) {
    EXPECT_EQ(std::string(e.what()),
              "sweep.toml: line 1, key \"deck\": " + (dir / "KEM.INP").string() +
                  ": the deck ends before line 52, the last card of its 3 nuclides");
  }
}

}  // namespace
}  // namespace kem::sweep
