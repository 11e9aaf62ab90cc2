#include <cstdio>

// The application is not wired up yet; the data layer, the sound library and the GUI layer are
// built and tested on their own.
int main() {
    std::puts("Tonvaro: die Anwendung ist noch nicht fertig (nur die Bibliotheken sind gebaut).");
    return 0;
}
