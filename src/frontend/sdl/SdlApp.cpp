// SDL front-end (filled in by the window front-end).
namespace sky::sdl {
int Placeholder() { return 0; }
}  // namespace sky::sdl
