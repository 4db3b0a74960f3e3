// The tables the span kernels of every instruction set read, included inside each kernel
// file's unnamed namespace.

// The low words of the blend reciprocals; only the entry for 1 has a high word.
constexpr std::array<uint32_t, 257> LOW_RECIPROCALS = []
{
    std::array<uint32_t, 257> aTable{};
    for (size_t i = 0; i < aTable.size(); ++i)
        aTable[i] = static_cast<uint32_t>(swtri::BLEND_RECIPROCALS[i]);
    return aTable;
}();
