/*
 * Turns the argument list into ServicesOptions one switch at a time. Parsing stops at the first
 * bad switch with a one-line reason in error, and fields set before that point keep their new
 * values. Switches that take a value consume the next argument, and numeric values are
 * range-checked. A repeated switch keeps its last value.
 */
#include "services_options.h"

#include <charconv>

namespace services {

namespace {

// The whole text must be one decimal integer in [min, max], so "", "12x", " 5" and "+5" fail; for
// example, "70000" fails for --port. On failure, out is left untouched.
bool ParseInt(const std::string& text, int64_t min, int64_t max, int64_t* out) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < min || value > max)
    return false;
  *out = value;
  return true;
}

}  // namespace

const char* ServicesUsage() {
  return "usage: corvane-services [--port N] [--package FILE] [--package-version TEXT] [--record FILE]\n"
         "         [--cert FILE --key FILE] [--ignore-range] [--drop-after BYTES [--drop-every N]]\n"
         "         [--wrong-length] [--wrong-range-start] [--plain-status CODE] [--slow KBPS]\n"
         "         [--info-status CODE] [--info-body FILE] [--analytics-status CODE]\n";
}

bool ParseServicesOptions(const std::vector<std::string>& args,
                          ServicesOptions* options,
                          std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // Every switch but the flags takes exactly one value, the next argument.
    auto value = [&](std::string* out) {
      // A value-taking switch that comes last on the line has nothing to read.
      if (i + 1 >= args.size()) {
        *error = "switch " + name + " needs a value";
        return false;
      }
      *out = args[++i];
      return true;
    };
    auto number = [&](int64_t min, int64_t max, int64_t* out) {
      std::string text;
      if (!value(&text))
        return false;
      if (!ParseInt(text, min, max, out)) {
        *error = "switch " + name + ": \"" + text + "\" is not a number from " + std::to_string(min) +
                 " to " + std::to_string(max);
        return false;
      }
      return true;
    };
    // n is scratch space for int fields; because the range is checked first, the casts below
    // cannot overflow.
    int64_t n = 0;
    if (name == "--port") {
      if (!number(0, 65535, &n))
        return false;
      options->port = static_cast<int>(n);
    } else if (name == "--package") {
      if (!value(&options->package_path))
        return false;
    } else if (name == "--package-version") {
      if (!value(&options->package_version))
        return false;
    } else if (name == "--record") {
      if (!value(&options->record_path))
        return false;
    } else if (name == "--cert") {
      if (!value(&options->cert_path))
        return false;
    } else if (name == "--key") {
      if (!value(&options->key_path))
        return false;
    } else if (name == "--ignore-range") {
      options->ignore_range = true;
    } else if (name == "--drop-after") {
      // A value of 0 is allowed and drops the connection before any body byte.
      if (!number(0, INT64_MAX, &options->drop_after))
        return false;
    } else if (name == "--drop-every") {
      // The minimum is 1 because PackageServer takes the request number modulo drop_every, and 0
      // would divide by zero.
      if (!number(1, INT64_MAX, &options->drop_every))
        return false;
    } else if (name == "--wrong-length") {
      options->wrong_length = true;
    } else if (name == "--wrong-range-start") {
      options->wrong_range_start = true;
    } else if (name == "--plain-status") {
      if (!number(200, 599, &n))
        return false;
      options->plain_status = static_cast<int>(n);
    } else if (name == "--slow") {
      // The minimum is 1 because 0 is the default that means full speed.
      if (!number(1, 1024 * 1024, &options->slow_kbps))
        return false;
    } else if (name == "--info-status") {
      if (!number(100, 599, &n))
        return false;
      options->info_status = static_cast<int>(n);
    } else if (name == "--info-body") {
      if (!value(&options->info_body_path))
        return false;
    } else if (name == "--analytics-status") {
      if (!number(100, 599, &n))
        return false;
      options->analytics_status = static_cast<int>(n);
    } else {
      *error = "unknown switch " + name;
      return false;
    }
  }
  // Rejects exactly one of the two being set; both or neither pass.
  if (options->cert_path.empty() != options->key_path.empty()) {
    *error = "--cert and --key go together";
    return false;
  }
  return true;
}

}  // namespace services
