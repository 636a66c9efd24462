% tests/data/vector/diffusion.ini: a chain of eight cells with diffusion, decay and an inflow
D = 0.4;
k = 0.02;
u = 3;
C0 = [0 0 1 2 4 2 1 0]';
f = @(t, C) D*([C(2:end); 0] + [0; C(1:end-1)] - 2*C) - k*C + [u/(1+sum(C)/10); zeros(7,1)];
names = [element_names('C', 8, 1), {'total', 'peak'}];
[T, Y] = skizza_fixed('rk4', f, 0, 25, 50, 0.01, C0);
write_table('../diffusion_rk4.csv', names, T, [Y, sum(Y, 2), max(Y, [], 2)]);
[T, Y] = reference_ode45(f, 0, 25, 50, C0);
write_table('../diffusion_ode45.csv', names, T, [Y, sum(Y, 2), max(Y, [], 2)]);
