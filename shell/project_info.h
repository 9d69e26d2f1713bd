// Who we are: the product's name and the project's web address, kept here
// and nowhere else.
#pragma once

namespace shell {

inline constexpr char kProductName[] = "Veltrano";

// Opened by the configuration dialog's "Visit..." button.
inline constexpr char kProjectWebAddress[] = "https://veltrano.example.org/";

}  // namespace shell
