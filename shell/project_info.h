// Who we are: the product's name and the project's web address, kept here
// and nowhere else.
#pragma once

namespace shell {

inline constexpr char kProductName[] = "Veltrano";

// The version the build was configured with (project() in CMakeLists.txt).
extern const char kProductVersion[];

// The licence the program is distributed under, as the About box names it.
inline constexpr char kLicenceName[] = "MIT (Expat) licence";

// Opened by the configuration dialog's "Visit..." button.
inline constexpr char kProjectWebAddress[] = "https://veltrano.example.org/";

}  // namespace shell
