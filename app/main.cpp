// Entry point of the control panel.
int WinMain();

int main() {
  return WinMain();
}
