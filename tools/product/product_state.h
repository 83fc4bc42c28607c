// What the product's programs leave in the machine's state, so that a person (corvane-machine) and
// a test can see that they ran: one line per event in state/product.txt of the machine root,
// "<program>\t<event>\t<detail>", appended in one write so that lines of several processes never
// interleave.
#ifndef TOOLS_PRODUCT_PRODUCT_STATE_H_
#define TOOLS_PRODUCT_PRODUCT_STATE_H_

#include <string>
#include <vector>

namespace product {

// The file the lines go to (host path).
std::string ProductStatePath();
void RecordProductEvent(const std::string& program, const std::string& event, const std::string& detail);
// The program's own image as a Windows path of the machine.
std::wstring OwnWindowsPath();
// The arguments joined back with blanks (for the record).
std::string JoinArguments(const std::vector<std::string>& arguments);

}  // namespace product

#endif  // TOOLS_PRODUCT_PRODUCT_STATE_H_
