// Headless driver (filled in by the headless runner).
namespace sky::headless {
int Placeholder() { return 0; }
}  // namespace sky::headless
