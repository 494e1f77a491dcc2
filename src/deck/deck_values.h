#pragma once
// The run-wide values of the input deck (cards 1 to 28) as read, with the adjustments and
// the values derived at input. Written by the deck reader only: what the start-up derives
// from them (the precipitation and runoff fractions of the infiltration model, the degree
// of saturation and velocity below the waste, the raised stream flow, the dispersion
// distance) is kept in the water and transport state, and the deck stays as read.
#include <array>

namespace kem {

struct DeckValues {
  // Card 1
  std::array<char, 80> run_title{};  //!< text
  // Card 2: control integers
  int simulation_years = 0;              //!< years
  int nuclide_count = 0;                 //!< nuclides
  int leaching_option = 0;               //!< 1, 2 or 3
  int failure_start_year = 0;            //!< year
  int failure_end_year = 0;              //!< year
  int report_offset = 0;                 //!< years
  int population_effect_years = 0;       //!< years
  int report_interval = 0;               //!< years
  int residence_start_year = 0;          //!< year
  int arrival_delay = 0;                 //!< years
  int application_years = 0;             //!< years (> 0: application mode; 0 becomes -1)
  int climate_option = 0;                //!< 1..4 regional climates, other: user file
  std::array<char, 48> site_location{};  //!< text
  // Card 3
  int stream_discharge_switch = 0;  //!< 0: unpumped boundary-well water reaches the stream
  int release_start_year = 0;       //!< year
  int release_end_year = 0;         //!< year
  // Card 4
  float failure_start_fraction = 0.0f;    //!< -
  float failure_end_fraction = 0.0f;      //!< -
  float irrigation_from_well = 0.0f;      //!< -
  float animal_water_from_well = 0.0f;    //!< -
  float drinking_from_well = 0.0f;        //!< -
  float irrigation_from_stream = 0.0f;    //!< -
  float animal_water_from_stream = 0.0f;  //!< -
  float drinking_from_stream = 0.0f;      //!< -
  // Card 12: site
  float contamination_width = 0.0f;              //!< m
  float length_parallel = 0.0f;                  //!< m
  float input_bottom_layer_thickness = 0.0f;     //!< m
  float input_top_layer_thickness = 0.0f;        //!< m
  float bottom_layer_porosity = 0.0f;            //!< -
  float bottom_layer_density = 0.0f;             //!< g/cc
  float watershed_infiltration_fraction = 0.0f;  //!< -
  // Card 13
  float degree_of_saturation = 0.0f;         //!< - (<= 0: derived)
  float residual_saturation = 0.0f;          //!< -
  float hydraulic_conductivity = 0.0f;       //!< m/yr
  float top_layer_slope = 0.0f;              //!< m/m
  float absorbing_release_fraction = 0.0f;   //!< 1/yr
  float solidified_release_fraction = 0.0f;  //!< 1/yr
  float metal_release_fraction = 0.0f;       //!< 1/yr
  // Card 14: infiltration-model soil
  float top_layer_permeability = 0.0f;      //!< m/h
  float slope_length = 0.0f;                //!< m
  float gravity_porosity = 0.0f;            //!< -
  float pellicular_porosity = 0.0f;         //!< -
  float upward_diffusivity = 0.0f;          //!< m^2/h
  float upward_conductivity = 0.0f;         //!< m/h
  float initial_pellicular_deficit = 0.0f;  //!< m
  float initial_gravity_deficit = 0.0f;     //!< m
  // Card 15: aquifer
  float waste_to_aquifer_distance = 0.0f;  //!< m
  float groundwater_velocity = 0.0f;       //!< m/yr
  float aquifer_thickness = 0.0f;          //!< m
  float aquifer_dispersion_angle = 0.0f;   //!< radians
  float aquifer_porosity = 0.0f;           //!< -
  float porosity_below_waste = 0.0f;       //!< -
  float conductivity_below_waste = 0.0f;   //!< m/yr
  // Card 16
  float density_below_waste = 0.0f;      //!< g/cc (0: soil_bulk_density)
  float well_to_stream_distance = 0.0f;  //!< m
  float local_well_distance = 0.0f;      //!< m
  // Card 17: atmosphere
  float gravitational_fall_velocity = 0.0f;        //!< m/s
  float wind_speed = 0.0f;                         //!< m/s
  float deposition_velocity = 0.0f;                //!< m/s
  float wind_toward_population_fraction = 0.0f;    //!< -
  std::array<float, 4> resuspension_parameters{};  //!< p1..p3 at [1..3]: 1/m, 1/sqrt(d), 1/m
  float mechanical_dust_loading = 0.0f;            //!< g/m^3
  // Card 18: house and radon
  float radon_emanation = 0.0f;         //!< -
  float basement_depth = 0.0f;          //!< m
  float floor_thickness = 0.0f;         //!< m
  float floor_porosity = 0.0f;          //!< -
  float crack_length = 0.0f;            //!< m
  float basement_pressure_drop = 0.0f;  //!< Pa (absolute value)
  // Card 19
  float crack_width = 0.0f;          //!< m
  float air_exchange_rate = 0.0f;    //!< 1/s
  float basement_floor_area = 0.0f;  //!< m^2
  float indoor_fraction = 0.0f;      //!< -
  float outdoor_fraction = 0.0f;     //!< -
  // Card 20: soil loss equation
  float usle_rainfall = 0.0f;            //!< -
  float usle_erodibility = 0.0f;         //!< -
  float usle_slope_factor = 0.0f;        //!< -
  float usle_cover_factor = 0.0f;        //!< -
  float usle_control_factor = 0.0f;      //!< -
  float sediment_delivery_ratio = 0.0f;  //!< -
  // Card 21: surface
  float soil_porosity = 0.0f;      //!< -
  float soil_bulk_density = 0.0f;  //!< g/cc
  float stream_flow_rate = 0.0f;   //!< m^3/yr
  // active_soil_depth (card 21, item 4) lives in Layers::geometry: erosion changes it.
  // Card 22: surface water
  float annual_precipitation = 0.0f;        //!< m/yr
  float deep_infiltration_fraction = 0.0f;  //!< - (<= 0: infiltration model)
  float runoff_fraction_top = 0.0f;         //!< -
  float runoff_fraction_natural = 0.0f;     //!< -
  // Card 23: food chain from air
  float grass_productivity = 0.0f;       //!< kg/m^2
  float vegetation_productivity = 0.0f;  //!< kg/m^2
  float weathering_constant = 0.0f;      //!< 1/h
  float grass_exposure_period = 0.0f;    //!< h
  float crop_exposure_period = 0.0f;     //!< h
  float root_depth = 0.0f;               //!< m
  // Card 24
  float pasture_holdup = 0.0f;       //!< h
  float stored_feed_holdup = 0.0f;   //!< h
  float leafy_holdup = 0.0f;         //!< h
  float produce_holdup = 0.0f;       //!< h
  float grazing_fraction = 0.0f;     //!< -
  float fresh_feed_fraction = 0.0f;  //!< -
  // Card 25
  float cattle_feed = 0.0f;            //!< kg
  float goat_feed = 0.0f;              //!< kg
  float feed_to_receptor_time = 0.0f;  //!< h
  float slaughter_time = 0.0f;         //!< h
  float absolute_humidity = 0.0f;      //!< g/m^3
  float c14_equilibrium_ratio = 0.0f;  //!< -
  // Card 26: food chain from water
  float irrigated_fraction = 0.0f;  //!< -
  float irrigation_rate = 0.0f;     //!< L/(m^2 h)
  float cow_water = 0.0f;           //!< L/d
  float goat_water = 0.0f;          //!< L/d
  float beef_water = 0.0f;          //!< L/d
  // Card 27: intakes
  float leafy_vegetable_intake = 0.0f;  //!< kg/yr
  float produce_intake = 0.0f;          //!< kg/yr
  float cow_milk_intake = 0.0f;         //!< L/yr
  float goat_milk_intake = 0.0f;        //!< L/yr
  float meat_intake = 0.0f;             //!< kg/yr
  float drinking_water_intake = 0.0f;   //!< L/yr
  float fish_intake = 0.0f;             //!< kg/yr
  float soil_intake = 0.0f;             //!< kg/yr
  // Card 28
  float inhalation_rate = 0.0f;           //!< m^3/yr
  float onsite_population = 0.0f;         //!< persons
  float local_population = 0.0f;          //!< persons
  float mixing_height = 0.0f;             //!< m
  float surface_roughness = 0.0f;         //!< m
  float given_particulate_factor = 0.0f;  //!< s/m^3
  int dispersion_option = 0;              //!< 1..6
  int stability_class = 0;                //!< 1..6 (A..F)

  // Derived at input
  float contaminated_area = 0.0f;            //!< m^2
  float contamination_depth = 0.0f;          //!< m
  float vertical_gradient = 0.0f;            //!< m/m
  float vertical_water_velocity = 0.0f;      //!< m/yr
  float boundary_well_distance = 0.0f;       //!< m
  float release_height = 0.0f;               //!< m
  float soil_surface_density = 0.0f;         //!< kg/m^2
  float site_width = 0.0f;                   //!< m
  float annual_irrigation_depth = 0.0f;      //!< m/yr
  float natural_soil_infiltration = 0.0f;    //!< m/yr
  float dispersion_distance = 0.0f;          //!< m
  float active_layer_soil_mass = 0.0f;       //!< kg
  float inhalation_occupancy_factor = 0.0f;  //!< -
  // Built in: the weight of time spent indoors in the occupancy factor.
  float indoor_inhalation_weight = 0.4f;  //!< -
};

}  // namespace kem
