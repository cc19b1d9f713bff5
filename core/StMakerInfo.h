// Who makes the program and how to reach them: shown by the About window and used for reports.
#pragma once

inline constexpr const char* MakerName = "Quillworks";
inline constexpr const char* MakerEmail = "info@quillworks.example";
inline constexpr const char* MakerHomePage = "http://www.quillworks.example/";
inline constexpr const char* MakerSmsEmail = "sms@quillworks.example";
inline constexpr const char* MakerIcq = "123456789";
// Where error reports go; the user may change it before sending.
inline constexpr const char* MakerReportEmail = "support@quillworks.example";

// The tool that built the program and when.
inline constexpr const char* CompilerName = "GCC " __VERSION__;
inline constexpr const char* BuildDateText = __DATE__ " " __TIME__;
