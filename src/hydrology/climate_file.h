#pragma once
// The climate file of the infiltration model: monthly sunshine, daily temperatures and
// hourly rainfall of one year, echoed into the report as they are read.
#include <filesystem>
#include <string_view>
#include <vector>

#include "deck/deck_problem.h"
#include "hydrology/infiltration_state.h"
#include "records/input_unit.h"
#include "records/output_unit.h"

namespace kem {

// Days of the months of the climate year (no leap day).
inline constexpr Array1<int, kMonths> kDaysInMonth{0,  31, 28, 31, 30, 31, 30,
                                                   31, 31, 30, 31, 30, 31};

struct ClimateFileChoice {
  std::string_view file_name;  // in the run directory
  std::string_view label;      // 15 characters, for the report
};

// Options 1 to 4 are the regional climates; any other value is the user's own file.
ClimateFileChoice climate_file_for(int climate_option);

// The directory the climate file of `climate_option` is read from: `directory`, or for a
// regional file that `directory` lacks, `shipped` when one is given. The name is one of
// the five fixed names, never a path from the deck.
std::filesystem::path climate_directory_for(const std::filesystem::path& directory,
                                            const std::filesystem::path& shipped,
                                            int climate_option);

// Writes the heading of the infiltration calculations, opens the climate file of the
// option in `directory` on `climate` (unless `climate` holds that file open already, given
// as data), reads and echoes its records and closes it. The
// rainfall stays in tenths of mm per hour as read. A missing file, a file that ends
// before its end record, a field that cannot be read or a rainfall record whose month or
// day lies outside the calendar is an InputError.
void read_climate_file(const std::filesystem::path& directory, int climate_option,
                       records::InputUnit& climate, records::OutputUnit& report, ClimateYear& year);

// Converts the rainfall of the valid days to m/h and scales it so that the year adds up
// to `annual_precipitation`. A year without rain is reported and is a fatal stop; its
// problem (of the climate file `file`) is added to `kept` when given.
void rescale_rainfall(float annual_precipitation, float rainfall_unit, ClimateYear& year,
                      records::OutputUnit& report, std::vector<DeckProblem>* kept = nullptr,
                      std::string_view file = {});

}  // namespace kem
