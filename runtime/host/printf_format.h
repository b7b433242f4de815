// MW_PRINTF_FORMAT: a function's printf-style format checked by the compiler against the
// arguments it is given.
#pragma once

#if defined(__clang__)
#define MW_PRINTF_FORMAT(format_index, first_argument) \
  __attribute__((format(printf, format_index, first_argument)))
#elif defined(__GNUC__)
#define MW_PRINTF_FORMAT(format_index, first_argument) \
  __attribute__((format(gnu_printf, format_index, first_argument)))
#else
#define MW_PRINTF_FORMAT(format_index, first_argument)
#endif
