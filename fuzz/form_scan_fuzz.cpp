// The form scan on any page: no crash, no leak, whatever the markup.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/StWebForm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    TStWebForm form;
    // The first byte picks the form, as a definition's FormIndex does.
    form.FormIndex = data[0] % 4;
    form.ParseForm(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    return 0;
}
