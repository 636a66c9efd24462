% tests/data/vector/neighbours.ini: logistic patches exchanging with their neighbours
r = [0.8 0.6 0.4 0.2 0.1]';
K = [50 80 120 60 30]';
c = 0.05;
N0 = [1 0 5 0 20]';
f = @(t, N) r.*N.*(1-N./K) + c*([N(2:end); N(end)] + [N(1); N(1:end-1)] - 2*N);
names = element_names('N', 5, 1);
[T, Y] = skizza_fixed('rk4', f, 0, 30, 60, 0.01, N0);
write_table('../neighbours_rk4.csv', names, T, Y);
[T, Y] = skizza_fixed('euler', f, 0, 30, 60, 0.01, N0);
write_table('../neighbours_euler.csv', names, T, Y);
[T, Y] = reference_ode45(f, 0, 30, 60, N0);
write_table('../neighbours_ode45.csv', names, T, Y);
