% tests/data/vector/rotation.ini: matrix products and a transpose
M = [0 1 0; -1 0 0.5; 0 -0.5 -0.1];
x0 = [1 0 0.5]';
f = @(t, x) M*x - (x'*x)*x/10 + x/10;
names = [element_names('x', 3, 1), {'energy'}];
energy = @(Y) sum(Y.^2, 2);
[T, Y] = skizza_fixed('rk4', f, 0, 15, 75, 0.01, x0);
write_table('../rotation_rk4.csv', names, T, [Y, energy(Y)]);
[T, Y] = skizza_fixed('euler', f, 0, 15, 75, 0.01, x0);
write_table('../rotation_euler.csv', names, T, [Y, energy(Y)]);
[T, Y] = reference_ode45(f, 0, 15, 75, x0);
write_table('../rotation_ode45.csv', names, T, [Y, energy(Y)]);
