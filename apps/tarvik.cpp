// Placeholder: the SDL host's main replaces this.
int main() { return 0; }
