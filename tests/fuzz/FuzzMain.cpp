// The libFuzzer entry of one target; QE_FUZZ_BODY names its body (see CMakeLists.txt).
#include "FuzzBodies.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QE_FUZZ_BODY(QByteArrayView(data, qsizetype(size)));
    return 0;
}
