// Reading the climate file, with its report blocks, and the rescaling of its rainfall.
#include "hydrology/climate_file.h"

#include <array>
#include <string>
#include <system_error>

#include "records/errors.h"
#include "records/format.h"
#include "records/report_errors.h"
#include "records/value.h"

namespace kem {

namespace {

// The text of columns first..first+width-1 (1-based); columns beyond a short line are
// blanks.
std::string columns(std::string_view line, int first, int width) {
  std::string text(static_cast<std::size_t>(width), ' ');
  for (int i = 0; i < width; ++i) {
    std::size_t at = static_cast<std::size_t>(first - 1 + i);
    if (at < line.size()) text[static_cast<std::size_t>(i)] = line[at];
  }
  return text;
}

std::string where(const records::InputUnit& unit) {
  return unit.display_name() + ": line " + std::to_string(unit.line_number());
}

[[noreturn]] void field_error(const records::InputUnit& unit, int first, int width,
                              const std::string& why) {
  throw InputError(where(unit) + ", columns " + std::to_string(first) + "-" +
                   std::to_string(first + width - 1) + ": " + why);
}

int integer_field(const records::InputUnit& unit, std::string_view line, int first, int width) {
  int value = 0;
  std::string why;
  if (!records::read_integer_field(columns(line, first, width), value, why)) {
    field_error(unit, first, width, why);
  }
  return value;
}

float real_field(const records::InputUnit& unit, std::string_view line, int first, int width) {
  float value = 0.0f;
  std::string why;
  if (!records::read_real_field(columns(line, first, width), 0, 0, value, why)) {
    field_error(unit, first, width, why);
  }
  return value;
}

// One rainfall record under "(I2,1X,I2,1X,24(F3.0),2X)". The end record is told by its
// month field alone and the rest of it is not converted; any other record is converted
// whole before its month and day are checked. False at the end record.
bool read_rainfall_record(records::InputUnit& unit, int& month, int& day,
                          Array1<float, kHoursPerDay>& hours) {
  std::string_view line;
  if (!unit.next_line(line)) {
    throw InputError(unit.display_name() + ": line " + std::to_string(unit.line_number() + 1) +
                     ": the climate file ends before its end record");
  }
  month = integer_field(unit, line, 1, 2);
  if (month == 99) return false;
  day = integer_field(unit, line, 4, 2);
  for (int h = 1; h <= kHoursPerDay; ++h) hours[h] = real_field(unit, line, 7 + 3 * (h - 1), 3);
  if (month < 1 || month > kMonths) {
    throw InputError(where(unit) + ", columns 1-2: rainfall record for month " +
                     std::to_string(month) +
                     ": the month must be 1 to 12, or 99 for the end record");
  }
  if (day < 1 || day > kDaysPerMonth) {
    throw InputError(where(unit) + ", columns 4-5: rainfall record for day " + std::to_string(day) +
                     " of month " + std::to_string(month) + ": the day must be 1 to 31");
  }
  return true;
}

}  // namespace

ClimateFileChoice climate_file_for(int climate_option) {
  switch (climate_option) {
    case 1:
      return {"INFIL.HS", "HUMID SOUTH    "};
    case 2:
      return {"INFIL.HN", "HUMID NORTH    "};
    case 3:
      return {"INFIL.AS", "ARID SOUTH     "};
    case 4:
      return {"INFIL.AN", "ARID NORTH     "};
    default:
      return {"INFIL.INP", "USER DEFINED   "};
  }
}

std::filesystem::path climate_directory_for(const std::filesystem::path& directory,
                                            const std::filesystem::path& shipped,
                                            int climate_option) {
  const bool regional = climate_option >= 1 && climate_option <= 4;
  if (shipped.empty() || !regional) return directory;
  std::error_code ec;
  const std::filesystem::path name(climate_file_for(climate_option).file_name);
  if (std::filesystem::symlink_status(directory / name, ec).type() !=
      std::filesystem::file_type::not_found) {
    return directory;
  }
  return shipped;
}

void read_climate_file(const std::filesystem::path& directory, int climate_option,
                       records::InputUnit& climate, records::OutputUnit& report,
                       ClimateYear& year) {
  static const records::Format kHeading(
      "(/,/,/,50X,'INFILTRATION CALCULATIONS',/,50X,'=========================')");
  static const records::Format kFileLine("(1X,'INFIL FILE: ',A17)");
  static const records::Format kSunshineRecord("(12F5.1)");
  static const records::Format kSunshineEcho(
      "(/,1X,'DAILY SUNSHINE BY MONTH (HOURS)',/,3X,12F8.1,/,/)");
  static const records::Format kTemperatureHeading(
      "(1X,'DAILY TEMPERATURES (DEGREES CELSIUS):',/,/,2X,'MONTH=   JAN    FEB    MAR    "
      "APR    MAY    JUN    JUL    AUG    SEP    OCT    NOV    DEC',/,3X,'DAY')");
  static const records::Format kTemperatureRecord("(2X,12F6.2)");
  static const records::Format kTemperatureEcho("(3X,I2,3X,12(F6.2,1X))");
  static const records::Format kRainfallHeading(
      "(/,/,1X,'MONTH,DAY,& RAINFALL AS READ IN (0.1MM/HR):',/)");
  static const records::Format kRainfallEcho("(1X,2(I2,1X),24F4.0)");

  report.write(kHeading, {});
  const ClimateFileChoice choice = climate_file_for(climate_option);
  // Given as data by the run's caller, or read from the directory.
  if (!climate.is_open() || climate.display_name() != choice.file_name)
    climate.open(directory / choice.file_name, std::string(choice.file_name));
  report.write(kFileLine, {choice.label});

  std::array<records::Target, kMonths> month_targets{
      year.sunshine[1], year.sunshine[2],  year.sunshine[3],  year.sunshine[4],
      year.sunshine[5], year.sunshine[6],  year.sunshine[7],  year.sunshine[8],
      year.sunshine[9], year.sunshine[10], year.sunshine[11], year.sunshine[12]};
  climate.read_required(kSunshineRecord, month_targets,
                        "the climate file ends before its sunshine record");
  records::ValueList values;
  for (int m = 1; m <= kMonths; ++m) values.push(year.sunshine[m]);
  report.write(kSunshineEcho, values);

  report.write(kTemperatureHeading, {});
  for (int d = 1; d <= kDaysPerMonth; ++d) {
    auto& t = year.temperature;
    std::array<records::Target, kMonths> day_targets{t[1][d], t[2][d],  t[3][d],  t[4][d],
                                                     t[5][d], t[6][d],  t[7][d],  t[8][d],
                                                     t[9][d], t[10][d], t[11][d], t[12][d]};
    climate.read_required(
        kTemperatureRecord, day_targets,
        "the climate file ends before the temperatures of day " + std::to_string(d));
    values.clear();
    values.push(d);
    for (int m = 1; m <= kMonths; ++m) values.push(t[m][d]);
    report.write(kTemperatureEcho, values);
  }

  report.write(kRainfallHeading, {});
  int month = 0;
  int day = 0;
  Array1<float, kHoursPerDay> hours{};
  while (read_rainfall_record(climate, month, day, hours)) {
    // A later record for the same day replaces the earlier one.
    year.rainfall[month][day] = hours;
    values.clear();
    values.push(month);
    values.push(day);
    for (int h = 1; h <= kHoursPerDay; ++h) values.push(hours[h]);
    report.write(kRainfallEcho, values);
  }
  climate.close();
}

void rescale_rainfall(float annual_precipitation, float rainfall_unit, ClimateYear& year,
                      records::OutputUnit& report, std::vector<DeckProblem>* kept,
                      std::string_view file) {
  float total = 0.0f;
  for (int m = 1; m <= kMonths; ++m) {
    for (int d = 1; d <= kDaysInMonth[m]; ++d) {
      for (int h = 1; h <= kHoursPerDay; ++h) {
        float& rain = year.rainfall[m][d][h];
        rain = rain * rainfall_unit;
        total += rain;
      }
    }
  }
  year.rainfall_total = total;
  if (total == 0.0f) {
    static constexpr const char* kNoRain = "CLIMATE FILE HOLDS NO RAINFALL";
    if (kept != nullptr) kept->push_back(file_problem(std::string(file), kNoRain));
    records::stop_with_error(report, kNoRain);
  }
  for (int m = 1; m <= kMonths; ++m) {
    for (int d = 1; d <= kDaysInMonth[m]; ++d) {
      for (int h = 1; h <= kHoursPerDay; ++h) {
        float& rain = year.rainfall[m][d][h];
        const float scaled = rain * annual_precipitation;
        rain = scaled / total;
      }
    }
  }
}

}  // namespace kem
