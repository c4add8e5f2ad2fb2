// Placeholder: the headless runner replaces this.
int main() { return 0; }
