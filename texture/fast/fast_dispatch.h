#pragma once
// Which vector extensions beyond SSE2 the fast kernels may use: those the
// processor has, unless a test has narrowed them to SSE2 to run the narrow forms.

bool HasAvx2();
bool HasAvx512Vbmi();  // with AVX-512 F and BW

// Test hook: false keeps every fast kernel on its SSE2 form.
void AllowWideVectors(bool allow);
